#pragma once

#include <QLabel>
#include <cstdint>

// The skin's tooltip: a small frameless window with black text on the
// skin's colour that never takes the focus.
class TooltipWindow : public QLabel {
public:
    TooltipWindow();
    // 0x00BBGGRR, as the skin hands it over.
    void setColorRef(std::uint32_t colorRef);
};

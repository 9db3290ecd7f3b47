// Dialog 130: the map's counters, a panel at the map view's right edge. The
// view places it (PanelWidth() plus 6 pixels, over the view's height),
// fills it with Fill() and shows or hides it.
#pragma once

#include <QWidget>

class CTessaroDoc;

class StatusPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kId = 130;
    // The narrowest the panel gets; its labels may make it wider.
    static constexpr int kWidth = 190;
    // Number fields d130_c1034 .. d130_c1049, labels d130_c1068, d130_c1089..1093.
    explicit StatusPanel(QWidget* parent = nullptr);

    // The width its labels and numbers need in the current font, at least
    // kWidth.
    int PanelWidth() const;

    // Labels and number fields from the string table and the document.
    void Fill(const CTessaroDoc& doc);

protected:
    // The panel lies over the map: a wheel over it does not scroll the map.
    void wheelEvent(QWheelEvent* event) override;
};

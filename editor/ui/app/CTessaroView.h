#pragma once

// The map view: the whole sea map with its 40 town slots, drawn through the
// graphics library on this widget's screen. The user scrolls with the right
// mouse button, the arrow keys and the wheel, and places or picks towns with
// the left button. The status panel and the town description panel float
// over the view's right edge.

#include "MapFrame.h"
#include "MapViewInput.h"
#include "NyxHostWidget.h"
#include "TownTables.h"

#include <filesystem>
#include <functional>
#include <memory>

class CTessaroDoc;
class CommentDialog;
class Prompter;
class StatusPanel;
class TownPanel;

class CTessaroView : public NyxHostWidget {
    Q_OBJECT
public:
    CTessaroView(CTessaroDoc& doc, Prompter& prompter, const TownRecords& towns,
                 std::filesystem::path stringsFile, QWidget* parent = nullptr);
    ~CTessaroView() override;

    // The first update: the string table again, the screen, the textures,
    // the fonts and both panels. False when the library gives no screen.
    bool InitialUpdate();
    bool IsReady() const { return m_ready; }

    // Makes the map visible (first call) or shows the status panel again.
    void ShowMap();
    // Hides the town panel (forgetting its town) and shows the refilled
    // status panel.
    void RefreshStatusPanel();
    // Draws the frame before returning.
    void Repaint();

    // File/New with the new-map dialog; true on OK.
    bool FileNew();
    // The town panel's undo; true when a town came back.
    bool Undo();
    void EditComment();
    // Settles the town panel's pending edits (the keep question: committed
    // into this map or dropped), hides the panel and forgets the picked
    // slot. Every command that changes, saves or leaves the map calls it
    // first, so a working copy never reaches another map.
    void ReleaseTown();

    // Called with the new title whenever the view sets the main window's.
    void SetTitleHandler(std::function<void()> handler) { m_setTitle = std::move(handler); }
    // Called once, after the first frame of a map has been painted.
    void SetFirstMapFrameHandler(std::function<void()> handler) {
        m_firstMapFrame = std::move(handler);
    }

    const MapViewState& State() const { return m_input.State(); }
    TownPanel* GetTownPanel() const { return m_townPanel.get(); }
    StatusPanel* GetStatusPanel() const { return m_statusPanel.get(); }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    void CreatePanels();
    void PlacePanels();
    void DrawFrame();
    void LeftRelease();
    void ShowTownPanel(int slot);
    void PanelFinished();
    void HoverAtCursor();

    CTessaroDoc& m_doc;
    Prompter& m_prompter;
    const TownRecords& m_towns;
    std::filesystem::path m_stringsFile;
    MapViewInput m_input;
    MapTextures m_textures;
    NyxScreen m_screen = nullptr;
    bool m_fontsLoaded = false;
    bool m_ready = false;
    int m_observer = 0;
    std::function<void()> m_setTitle;
    std::function<void()> m_firstMapFrame;
    std::unique_ptr<StatusPanel> m_statusPanel;
    std::unique_ptr<TownPanel> m_townPanel;
    std::unique_ptr<CommentDialog> m_comment;
};

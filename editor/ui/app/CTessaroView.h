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

    // Called when the view becomes ready and when File/New begins, so that
    // the frame's enabling and title follow at once.
    void SetStateHandler(std::function<void()> handler) { m_stateChanged = std::move(handler); }
    // Called once, after the first frame of a map has been painted.
    void SetFirstMapFrameHandler(std::function<void()> handler) {
        m_firstMapFrame = std::move(handler);
    }

    const MapViewState& State() const { return m_input.State(); }
    TownPanel* GetTownPanel() const { return m_townPanel; }
    StatusPanel* GetStatusPanel() const { return m_statusPanel; }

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
    std::function<void()> m_stateChanged;
    std::function<void()> m_firstMapFrame;
    // The panels and the comment dialog are the view's children: Qt owns
    // them.
    StatusPanel* m_statusPanel = nullptr;
    TownPanel* m_townPanel = nullptr;
    CommentDialog* m_comment = nullptr;
};

// Dialog 135: the town description panel at the map view's right edge. It
// shows one town (name, type, productions, picture), edits a working copy of
// it and writes it back on OK. The view creates it once, hidden, places it
// (PanelWidth() plus 6 pixels, over the view's height), calls ShowTown
// and shows it; after OK, Cancel or remove the panel hides itself and emits
// Finished, on which the view refreshes its status panel and forgets its
// picked slot. Document changes reach the view through the document's
// observers.
#pragma once

#include "TownPanelController.h"

#include <QWidget>
#include <memory>

class CTessaroDoc;
class Prompter;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class QSpinBox;
class TownPictureView;

class TownPanel : public QWidget {
    Q_OBJECT
public:
    static constexpr int kId = 135;
    // The narrowest the panel gets; its texts may make it wider.
    static constexpr int kWidth = 240;

    // Controls: name d135_c1014, type text d135_c1040, type arrows d135_c1010
    // (left) and d135_c1011 (right), picture spin d135_c1022, picture view
    // d135_c1038, offered effective d135_c1003 and normal d135_c1004, the
    // town's effective d135_c1005 and normal d135_c1006, remove d135_c3,
    // Cancel d135_c2, OK d135_c1; labels 1043 and 1077..1084.
    //
    // The panel needs the graphics library started and the town tables
    // readable. Null, after the core's "Haha" message, when the picture view
    // gets no screen; otherwise the panel is hidden and owned by `parent`.
    static TownPanel* Create(CTessaroDoc& doc, Prompter& prompter, QWidget* parent);
    ~TownPanel() override;

    // Shows `slot` (0..39), asking first about unsaved changes of the town
    // shown; 255 forgets the town. Does not show or hide the panel.
    void ShowTown(int slot);
    int CurrentSlot() const { return m_rules->Slot(); }
    // The width its controls need in the current font (room for a
    // vertical scroll bar included), at least kWidth.
    int PanelWidth() const;
    bool Unsaved() const { return m_rules->Unsaved(); }
    // The name field is empty: the view picks no other town then.
    bool NameEmpty() const;

    // The frame's undo (command 57643, enabled by CTessaroDoc::CanUndo). The
    // slot put back and now shown in the panel, which the caller then
    // shows (picked slot, status panel hidden, view repainted); -1 when
    // nothing was undone.
    int Undo();

    TownPictureView* PictureView() const { return m_picture; }

protected:
    // The panel lies over the map: a wheel over it (its controls scrolled
    // to their end) does not scroll the map.
    void wheelEvent(QWheelEvent* event) override;

signals:
    // After OK, Cancel or remove.
    void Finished();

private:
    TownPanel(CTessaroDoc& doc, Prompter& prompter, QWidget* parent);
    void BuildControls();
    void SetTexts();
    void Fill();
    void FillOwnLists();
    void FillOffered();
    void ShowType();
    void ShowPicture();
    void Offer(QListWidgetItem* item, ProductionKind kind);
    void TakeBack(QListWidgetItem* item, ProductionKind kind);
    void Ok();
    void Cancel();
    void Remove();
    std::string ShownName() const;

    CTessaroDoc& m_doc;
    Prompter& m_prompter;
    std::unique_ptr<TownPanelController> m_rules;
    QLineEdit* m_name = nullptr;
    QLabel* m_typeText = nullptr;
    QSpinBox* m_spin = nullptr;
    TownPictureView* m_picture = nullptr;
    QListWidget* m_offeredEffective = nullptr;
    QListWidget* m_offeredNormal = nullptr;
    QListWidget* m_effective = nullptr;
    QListWidget* m_normal = nullptr;
};

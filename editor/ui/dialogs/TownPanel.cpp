/*
 * Side panel for editing one town: its name, type, picture and two kinds of production. The
 * controls only show things and forward actions. TownPanelController keeps the working state and
 * decides every change. After each change the panel reads the state back through ShowType,
 * ShowPicture and the Fill methods. ShowTown and Undo load a town. Ok, Cancel and Remove end the
 * edit, hide the panel and emit Finished. Create must be used instead of the constructor, because
 * the picture view still needs its own setup after construction.
 */
#include "TownPanel.h"

#include "CTessaroDoc.h"
#include "DialogSupport.h"
#include "DialogTexts.h"
#include "EditorStrings.h"
#include "NoticeDialog.h"
#include "Prompter.h"
#include "TownNameValidator.h"
#include "TownPictureView.h"
#include "TownTables.h"

#include <QGridLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QSpinBox>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <functional>

namespace {

// The picture spin only reports its steps: the panel decides which picture
// follows, so the spin never moves on its own.
class PictureSpin : public QSpinBox {
public:
    // The line edit is read-only, so a typed number cannot change the picture. Only steps reach
    // the panel, and ShowPicture sets the value shown.
    PictureSpin(std::function<void(int)> onStep, QWidget* parent)
        : QSpinBox(parent), m_onStep(std::move(onStep)) {
        lineEdit()->setReadOnly(true);
    }
    // The base class would change the value itself. The callback instead asks the controller and
    // then sets the value it returns.
    void stepBy(int steps) override { m_onStep(steps); }

protected:
    // Both arrows stay enabled whenever the range has more than one value, even at either end. The
    // controller decides what a step at an end does. With a single picture (range 0..0), both
    // arrows are off.
    StepEnabled stepEnabled() const override {
        return maximum() > minimum() ? (StepUpEnabled | StepDownEnabled) : StepNone;
    }

private:
    std::function<void(int)> m_onStep;
};

// Return on the selected production does what a double click does, so the
// lists work from the keyboard.
class ProductionList : public QListWidget {
public:
    using QListWidget::QListWidget;

    // Three rows at least, so that all four lists and the picture fit a
    // small screen's panel.
    QSize minimumSizeHint() const override {
        return {QListWidget::minimumSizeHint().width(),
                3 * fontMetrics().height() + 2 * frameWidth()};
    }

protected:
    // The signal is the one BuildControls connects to Offer or TakeBack. An item that is current
    // but not selected falls through to the default key handling.
    void keyPressEvent(QKeyEvent* event) override {
        const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
        if (enter && currentItem() && currentItem()->isSelected()) {
            emit itemDoubleClicked(currentItem());
            return;
        }
        QListWidget::keyPressEvent(event);
    }
};

// One orientation per town slot, in slot order, copied from the town records for the controller.
std::array<std::uint8_t, kMaxTowns> SeaOrientations() {
    std::array<std::uint8_t, kMaxTowns> sea{};
    const TownRecords records = ReadTownRecords();
    for (int t = 0; t < kMaxTowns; ++t)
        sea[t] = records[t].seaOrientation;
    return sea;
}

// Falls back to 32 bits when there is no primary screen or it reports no depth.
int DisplayDepth() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen && screen->depth() > 0 ? screen->depth() : 32;
}

// The good's number comes from the item data that FillOwnLists and FillOffered store. A null item
// gives -1.
int GoodOf(const QListWidgetItem* item) {
    return item ? item->data(Qt::UserRole).toInt() : -1;
}

} // namespace

// The panel is deleted here, not left half working, when the picture view cannot be created.
// Callers must handle a null return.
TownPanel* TownPanel::Create(CTessaroDoc& doc, Prompter& prompter, QWidget* parent) {
    auto* panel = new TownPanel(doc, prompter, parent);
    if (!panel->m_picture->Create(DisplayDepth(), panel->m_rules->Pictures())) {
        prompter.Message("Haha", EditorString("g_toptitle"), Prompter::Icon::Exclamation);
        delete panel;
        return nullptr;
    }
    return panel;
}

// The controller is built in the initializer, before BuildControls, because the controls' handlers
// call into it. The panel starts hidden.
TownPanel::TownPanel(CTessaroDoc& doc, Prompter& prompter, QWidget* parent)
    : QWidget(parent), m_doc(doc), m_prompter(prompter),
      m_rules(std::make_unique<TownPanelController>(doc, prompter, TownPictureList::Read(),
                                                    SeaOrientations())) {
    setObjectName(QStringLiteral("d135"));
    setAutoFillBackground(true);
    BuildControls();
    SetTexts();
    hide();
}

TownPanel::~TownPanel() = default;

void TownPanel::BuildControls() {
    // Each control gets its named id at creation. SetTexts and PanelWidth find them again only by
    // these names.
    const auto label = [this](int id) {
        auto* widget = new QLabel(this);
        widget->setObjectName(ControlName(kId, id));
        return widget;
    };
    const auto list = [this](int id) {
        auto* widget = new ProductionList(this);
        widget->setObjectName(ControlName(kId, id));
        return widget;
    };
    m_name = new QLineEdit(this);
    m_name->setObjectName(ControlName(kId, 1014));
    auto* nameHint = label(kHintId);
    TownNameValidator::Attach(m_name, nameHint);
    m_typeText = label(1040);
    auto* left = new QToolButton(this);
    left->setObjectName(ControlName(kId, 1010));
    left->setArrowType(Qt::LeftArrow);
    auto* right = new QToolButton(this);
    right->setObjectName(ControlName(kId, 1011));
    right->setArrowType(Qt::RightArrow);
    // A step first moves the controller's picture. ShowPicture then copies it to both the spin box
    // and the view.
    m_spin = new PictureSpin(
        [this](int step) {
            m_rules->StepPicture(step);
            ShowPicture();
        },
        this);
    m_spin->setObjectName(ControlName(kId, 1022));
    m_picture = new TownPictureView(this);
    m_offeredEffective = list(1003);
    m_offeredNormal = list(1004);
    m_effective = list(1005);
    m_normal = list(1006);
    // The buttons start without text. SetTexts gives them their texts by looking them up by these
    // ids.
    auto* remove = MakeButton(kId, 3, QString(), this);
    auto* cancel = MakeButton(kId, 2, QString(), this);
    auto* ok = MakeButton(kId, 1, QString(), this);

    // textEdited fires only for the user's own edits. The setText in Fill does not count as an
    // edit for the controller.
    connect(m_name, &QLineEdit::textEdited, this, [this] { m_rules->NameEdited(); });
    connect(left, &QToolButton::clicked, this, [this] {
        m_rules->TypeLeft();
        ShowType();
    });
    connect(right, &QToolButton::clicked, this, [this] {
        m_rules->TypeRight();
        ShowType();
    });
    // A double click in an offered list offers the good. A double click in the town's own list
    // takes it back. ProductionList turns Return into the same signal.
    connect(m_offeredEffective, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { Offer(item, ProductionKind::Effective); });
    connect(m_offeredNormal, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { Offer(item, ProductionKind::Normal); });
    connect(m_effective, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { TakeBack(item, ProductionKind::Effective); });
    connect(m_normal, &QListWidget::itemDoubleClicked, this,
            [this](QListWidgetItem* item) { TakeBack(item, ProductionKind::Normal); });
    connect(ok, &QPushButton::clicked, this, &TownPanel::Ok);
    connect(cancel, &QPushButton::clicked, this, &TownPanel::Cancel);
    connect(remove, &QPushButton::clicked, this, &TownPanel::Remove);

    // The controls scroll when the panel is lower than they need (a small
    // screen at a large scale), rather than being squeezed over each other.
    auto* content = new QWidget;
    // QScrollArea::setWidget at the end of this method takes ownership of the content widget,
    // which is created here without a parent.
    auto* scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidgetResizable(true);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->addWidget(scroll);

    auto* layout = new QVBoxLayout(content);
    // No label wraps: the controls then fill the panel's height, and only
    // their minimum heights decide when it scrolls.
    layout->setSpacing(4);
    auto* name = new QHBoxLayout;
    name->addWidget(label(1043));
    name->addWidget(m_name, 1);
    layout->addLayout(name);
    layout->addWidget(nameHint);
    auto* type = new QHBoxLayout;
    type->addWidget(m_typeText, 1);
    type->addWidget(label(1082));
    type->addWidget(left);
    type->addWidget(right);
    layout->addLayout(type);
    auto* picture = new QHBoxLayout;
    picture->addWidget(label(1081), 1);
    picture->addWidget(m_spin);
    layout->addLayout(picture);
    layout->addWidget(m_picture, 0, Qt::AlignHCenter);
    // Each list sits under its own title label. Stretch 1 shares extra height equally among the
    // four lists.
    for (auto [id, widget] : {std::pair{1077, m_offeredEffective}, std::pair{1078, m_offeredNormal},
                              std::pair{1079, m_effective}, std::pair{1080, m_normal}}) {
        layout->addWidget(label(id));
        layout->addWidget(widget, 1);
    }
    layout->addWidget(label(1083));
    layout->addWidget(label(1084));
    layout->addWidget(remove, 0, Qt::AlignLeft);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(ok);
    buttons->addWidget(cancel);
    layout->addLayout(buttons);
    scroll->setWidget(content);
}

void TownPanel::SetTexts() {
    FindControl<QLabel>(this, kId, 1040)->setText(UiText(EditorString("g_stadt", 0)));
    FindControl<QLabel>(this, kId, 1043)->setText(UiText(EditorString("g_stadt", 1)));
    // Labels 1077 to 1084 get strings 2 to 9 of "g_stadt". All eight labels must exist, because
    // FindControl returns null for a missing name.
    for (int i = 0; i < 8; ++i)
        FindControl<QLabel>(this, kId, 1077 + i)->setText(UiText(EditorString("g_stadt", 2 + i)));
    FindControl<QPushButton>(this, kId, 2)->setText(UiText(EditorString("g_id_abbrechen")));
    FindControl<QPushButton>(this, kId, 1)->setText(UiText(EditorString("g_id_ok")));
    FindControl<QPushButton>(this, kId, 3)->setText(UiText(EditorString("g_id_stadt_entfernen")));
    // The type line keeps its place for the longest type it can show.
    int typeWidth = 0;
    // Sizing for the widest of the three type texts keeps the arrows from moving when the type
    // changes.
    for (std::uint8_t type : {Hansestadt, Hansekontor, Hansefaktorei})
        typeWidth = std::max(
            typeWidth, m_typeText->fontMetrics().horizontalAdvance(UiText(TownTypeText(type))));
    m_typeText->setMinimumWidth(typeWidth);
}

// The content's own minimum width, plus room for a vertical scroll bar. The horizontal bar is
// always off, so the content must fit across, and it may still scroll vertically.
int TownPanel::PanelWidth() const {
    // Texts set since the layout last ran count too.
    QWidget* content = findChild<QScrollArea*>()->widget();
    content->layout()->invalidate();
    content->layout()->activate();
    return std::max(kWidth, content->minimumSizeHint().width() +
                                style()->pixelMetric(QStyle::PM_ScrollBarExtent));
}

bool TownPanel::NameEmpty() const {
    return m_name->text().isEmpty();
}

std::string TownPanel::ShownName() const {
    return CodePageText(m_name->text());
}

void TownPanel::ShowTown(int slot) {
    // The controller also receives the name now in the field. If it ends up with no town, the
    // controls keep what they showed.
    m_rules->ShowTown(slot, ShownName());
    if (m_rules->Slot() != TownPanelController::kNoTown)
        Fill();
}

void TownPanel::Fill() {
    const int slot = m_rules->Slot();
    m_name->setText(UiText(m_doc.GetTownName(slot)));
    ShowType();
    // The range is set before ShowPicture because QSpinBox clamps setValue to its range. Five
    // pictures give 0..4. No pictures give 0..0.
    m_spin->setRange(0, std::max(0, m_rules->Pictures().Count() - 1));
    ShowPicture();
    FillOwnLists();
    FillOffered();
}

void TownPanel::FillOwnLists() {
    for (auto [kind, list] : {std::pair{ProductionKind::Effective, m_effective},
                              std::pair{ProductionKind::Normal, m_normal}}) {
        list->clear();
        for (int good : m_rules->Productions(kind)) {
            auto* item = new QListWidgetItem(UiText(EditorString("g_pszNamenWaaren", good)), list);
            item->setData(Qt::UserRole, good);
        }
    }
}

// Each offered item shows the controller's text for the good, but keeps only the good's number as
// data for Offer.
void TownPanel::FillOffered() {
    for (auto [kind, list] : {std::pair{ProductionKind::Effective, m_offeredEffective},
                              std::pair{ProductionKind::Normal, m_offeredNormal}}) {
        list->clear();
        for (const OfferedGood& offered : m_rules->Offered(kind)) {
            auto* item =
                new QListWidgetItem(UiText(TownPanelController::OfferedText(offered)), list);
            item->setData(Qt::UserRole, offered.good);
        }
    }
}

void TownPanel::ShowType() {
    m_typeText->setText(UiText(TownTypeText(m_rules->WorkingType())));
}

void TownPanel::ShowPicture() {
    m_spin->setValue(m_rules->Picture());
    m_picture->SetIndex(m_rules->Picture());
}

void TownPanel::Offer(QListWidgetItem* item, ProductionKind kind) {
    const int good = GoodOf(item);
    if (good < 0)
        return;
    // Only the normal-production limit gets a notice. Any answer other than Added leaves both
    // lists as they were.
    const auto result = m_rules->OfferGood(good, kind);
    if (result == TownPanelController::Offer::NormalLimit) {
        NoticeDialog notice(this);
        notice.exec();
        return;
    }
    if (result != TownPanelController::Offer::Added)
        return;
    // Both pairs of lists are rebuilt, because one offer can change both what the town has and
    // what is offered.
    FillOwnLists();
    FillOffered();
}

void TownPanel::TakeBack(QListWidgetItem* item, ProductionKind kind) {
    // A null item reaches the controller as good -1. The lists are rebuilt only when the
    // controller reports a change.
    if (!m_rules->TakeBack(GoodOf(item), kind))
        return;
    FillOwnLists();
    FillOffered();
}

void TownPanel::Ok() {
    // When the controller refuses the commit, the panel stays open with the user's edits.
    if (!m_rules->Commit(ShownName()))
        return;
    hide();
    emit Finished();
}

void TownPanel::Cancel() {
    m_rules->Cancel();
    hide();
    emit Finished();
}

void TownPanel::Remove() {
    if (!m_rules->Remove())
        return;
    // The own lists and the name are cleared, but the offered lists are not. The next Fill
    // rebuilds all of them anyway.
    m_name->clear();
    m_effective->clear();
    m_normal->clear();
    hide();
    emit Finished();
}

int TownPanel::Undo() {
    // A negative slot means nothing was undone, and the controls stay as they are. Otherwise they
    // show the restored town.
    const int slot = m_rules->Undo(ShownName());
    if (slot >= 0)
        Fill();
    return slot;
}

void TownPanel::wheelEvent(QWheelEvent* event) {
    // Accepting the event stops it from reaching the parent. The scroll area and the lists handle
    // their own wheel events before the panel sees them.
    event->accept();
}

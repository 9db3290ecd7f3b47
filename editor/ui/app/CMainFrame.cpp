/*
 * Builds and runs the editor's main window. Create follows a fixed start-up order: string table,
 * document and recent files, game-data check, actions, menus, toolbar, graphics library, archive,
 * town tables, texts, view. Each command is a QAction in m_actions, keyed by command id and wired
 * to a member slot. UpdateActions recomputes all enabling from document and view facts; the
 * document observer, the view's state handler and recent-file changes all call it. Commands that
 * replace or leave a map go through SaveModified, which first settles the town panel. Save and
 * export refuse a map that fails the map check.
 */
#include "CMainFrame.h"

#include "AboutDialog.h"
#include "CTessaroDoc.h"
#include "CTessaroView.h"
#include "ChangeCountDialog.h"
#include "CodePage.h"
#include "CommandIds.h"
#include "CommandRules.h"
#include "DistributionDialog.h"
#include "EditorStrings.h"
#include "FrameDialogs.h"
#include "FrameText.h"
#include "GameFolder.h"
#include "MapValidator.h"
#include "Nyx2D.h"
#include "NyxBinding.h"
#include "Prompter.h"
#include "QtPrompter.h"
#include "RandomDistribution.h"
#include "RandomSource.h"
#include "ToolbarIcons.h"
#include "UiText.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QIcon>
#include <QMenuBar>
#include <QPointer>
#include <QSettings>
#include <QToolBar>

namespace {

// The document template's filter.
constexpr const char* kDocumentFilter = "Editor-Files (*.tsd)";
// The game folder is the editor's own addition: its texts are not in the
// string table.
constexpr const char* kChooseFolderMenu = "Spiel&ordner wählen...";
constexpr const char* kChooseFolderTitle = "Spielordner wählen";

QString PathText(const std::filesystem::path& path) {
    return QString::fromStdString(path.string());
}

std::filesystem::path FromQt(const QString& path) {
    return std::filesystem::path(path.toStdString());
}

} // namespace

// The string table is loaded first because StartGraphics' error box and SetMenuTexts read it. On a
// failed start the returned null drops the frame; its destructor then sees m_graphicsStarted false
// and m_view null, so it closes and frees nothing of the library.
std::unique_ptr<CMainFrame> CMainFrame::Create(const FrameServices& services, std::string& error) {
    LoadEditorStringsOrBuiltIn(services.dataFolder / "strings.dat");
    std::unique_ptr<CMainFrame> frame(new CMainFrame(services));
    frame->m_missingData = MissingGameData(services.dataFolder);
    frame->CreateActions();
    frame->CreateMenus();
    frame->CreateToolBar();
    if (!frame->StartGraphics(error))
        return nullptr;
    // The archive can only be opened once the library has started, which is why this comes after
    // StartGraphics.
    nyx2d_Open2DArchive((services.dataFolder / GameArchiveName(services.dataFolder)).c_str());
    frame->m_towns = ReadTownRecords();
    frame->m_pictures = TownPictureList::Read();
    SeedProgramRandom();
    // Texts are set only now: the menus, actions and choose-folder action they write into must
    // exist, as must the string table.
    frame->SetMenuTexts();
    // The view gets m_towns, which is filled just above, so the town tables must be read before
    // the view is created.
    frame->CreateView();
    frame->UpdateActions();
    return frame;
}

// The settings getter turns a missing key into an empty string, since QSettings::value then
// returns an invalid QVariant.
CMainFrame::CMainFrame(const FrameServices& services) : m_services(services) {
    setObjectName("mainFrame");
    QIcon icon(QStringLiteral(":/tessaro/tessaro-48.png"));
    icon.addFile(QStringLiteral(":/tessaro/tessaro-256.png"));
    setWindowIcon(icon);
    m_doc = std::make_unique<CTessaroDoc>(*services.prompter);
    m_files.LoadRecent([&services](const std::string& key) {
        return services.settings->value(QString::fromStdString(key)).toString().toStdString();
    });
}

CMainFrame::~CMainFrame() {
    // The observer lambda captures this and calls UpdateActions, so it is removed before the
    // frame's members go away.
    if (m_doc)
        m_doc->RemoveObserver(m_observer);
    // The archive goes with the window; then the view frees its fonts and
    // textures and cleans the library up (here, not with the window's other
    // children after this body); the library itself goes last.
    if (m_graphicsStarted)
        nyx2d_Close2DArchive();
    // Deleting a child widget detaches it from the window, so the window's own child cleanup does
    // not delete it again.
    delete m_view;
    m_view = nullptr;
    if (m_graphicsStarted)
        nyx2d_Shutdown();
    // Undoes the SetBindingPrompter of StartGraphics; a failed start has already cleared it.
    SetBindingPrompter(nullptr);
}

bool CMainFrame::StartGraphics(std::string& error) {
    // The prompter is installed before init so the binding can show its messages about missing
    // entries.
    SetBindingPrompter(m_services.prompter);
    GraphicsSettings settings;
    // Missing entries were already shown one by one by the binding; a
    // library that cannot be found or started gets a word too, so a program
    // started from a desktop menu never ends silently.
    if (!nyx2d_Init((m_services.dataFolder / "").string(), settings) ||
        !nyx2d_InitHardware(settings)) {
        error = "the graphics library \"" + settings.libraryFile + "\" cannot be found or started";
        // error stays in English for the caller, while the user gets the box in the application
        // code page.
        const std::string text = Utf8ToCodePage(
            "Die Grafikbibliothek \"" + settings.libraryFile +
                "\" kann nicht geladen oder gestartet werden. Der Editor wird beendet.",
            static_cast<unsigned>(g_CodePageApp));
        m_services.prompter->Message(text, EditorString("g_toptitle"), Prompter::Icon::Error);
        SetBindingPrompter(nullptr);
        return false;
    }
    m_graphicsStarted = true;
    return true;
}

void CMainFrame::CreateActions() {
    // Each command id gets one action. An id with several accelerators collects all of them in
    // keys, and setShortcuts makes the first one primary.
    for (int id : AllCommands()) {
        auto* action = new QAction(this);
        action->setObjectName(QString("cmd_%1").arg(id));
        m_actions[id] = action;
        // Every action lives on the window, so its accelerators work also
        // where no menu carries it.
        addAction(action);
    }
    std::map<int, QList<QKeySequence>> keys;
    for (const Accelerator& accelerator : Accelerators())
        keys[accelerator.id] << QKeySequence(
            QString::fromUtf8(accelerator.keys.data(), accelerator.keys.size()));
    for (const auto& [id, sequences] : keys)
        m_actions[id]->setShortcuts(sequences);
    for (int i = 0; i < RecentFileList::kSize; ++i) {
        // Slot 0 reuses the FileMru1 command action, so it gets enabled or greyed by
        // UpdateActions. Slots 1 and up exist only here, outside m_actions, and are reached
        // through Action().
        m_recentActions[i] = i == 0 ? m_actions[cmd::FileMru1] : new QAction(this);
        if (i > 0)
            m_recentActions[i]->setObjectName(QString("cmd_%1").arg(cmd::FileMru1 + i));
        connect(m_recentActions[i], &QAction::triggered, this, [this, i] { OpenRecent(i); });
    }
    // Slots that take no argument are wired through this table. Save and Save As need a flag, so
    // they get lambdas; Exit goes through close(), and so through closeEvent's save question.
    const std::pair<int, void (CMainFrame::*)()> handlers[] = {
        {cmd::FileNew, &CMainFrame::FileNew},
        {cmd::FileOpen, &CMainFrame::FileOpen},
        {cmd::Export, &CMainFrame::Export},
        {cmd::Import, &CMainFrame::Import},
        {cmd::TownCount, &CMainFrame::ChangeTownCount},
        {cmd::DistributeTowns, &CMainFrame::DistributeTowns},
        {cmd::DistributeProductions, &CMainFrame::DistributeProductions},
        {cmd::TownDistribution, &CMainFrame::TownDistribution},
        {cmd::Comment, &CMainFrame::Comment},
        {cmd::EditUndo, &CMainFrame::Undo},
        {cmd::Help, &CMainFrame::Help},
        {cmd::AppAbout, &CMainFrame::About}};
    for (const auto& [id, handler] : handlers)
        connect(m_actions[id], &QAction::triggered, this, handler);
    connect(m_actions[cmd::FileSave], &QAction::triggered, this, [this] { Save(false); });
    connect(m_actions[cmd::FileSaveAs], &QAction::triggered, this, [this] { Save(true); });
    connect(m_actions[cmd::AppExit], &QAction::triggered, this, &QWidget::close);
    m_chooseFolder = new QAction(this);
    m_chooseFolder->setObjectName("chooseGameFolder");
    connect(m_chooseFolder, &QAction::triggered, this, &CMainFrame::ChooseGameFolder);
    // The check mark starts on, matching the visible toolbar. The null test covers toggles that
    // happen before CreateToolBar has run.
    QAction* toolbar = m_actions[cmd::ViewToolbar];
    toolbar->setCheckable(true);
    toolbar->setChecked(true);
    connect(toolbar, &QAction::toggled, this, [this](bool on) {
        if (m_toolbar)
            m_toolbar->setVisible(on);
    });
    // The recent files show and are stored as soon as they change.
    m_files.SetRecentChanged([this] { RecentFilesChanged(); });
}

void CMainFrame::CreateMenus() {
    // Slot id 0 makes a separator. The FileMru1 slot expands into every recent-file action, and
    // the game-folder action is placed right after Import.
    for (int popup = 0; popup < kMenuPopupCount; ++popup) {
        m_menus[popup] = menuBar()->addMenu(QString());
        m_menus[popup]->setObjectName(QString("menu_%1").arg(popup));
        for (const CommandSlot& slot : MenuPopup(popup)) {
            if (slot.id == 0) {
                m_menus[popup]->addSeparator();
                continue;
            }
            if (slot.id == cmd::FileMru1) {
                for (QAction* recent : m_recentActions)
                    m_menus[popup]->addAction(recent);
                continue;
            }
            m_menus[popup]->addAction(m_actions[slot.id]);
            if (slot.id == cmd::Import)
                m_menus[popup]->addAction(m_chooseFolder);
        }
    }
}

void CMainFrame::CreateToolBar() {
    m_toolbar = new QToolBar(this);
    m_toolbar->setObjectName("toolbar");
    m_toolbar->setIconSize(QSize(32, 32));
    m_toolbar->setAllowedAreas(Qt::AllToolBarAreas);
    m_toolbar->setFloatable(true);
    m_toolbar->setMovable(true);
    for (int id : ToolbarButtons()) {
        if (id == 0)
            m_toolbar->addSeparator();
        else
            m_toolbar->addAction(m_actions[id]);
    }
    addToolBar(Qt::TopToolBarArea, m_toolbar);
    // Keeps the check mark in step when the user closes the toolbar. setChecked with an unchanged
    // state emits no toggled signal, so this does not loop back.
    connect(m_toolbar, &QToolBar::visibilityChanged, m_actions[cmd::ViewToolbar],
            &QAction::setChecked);
}

void CMainFrame::SetMenuTexts() {
    for (int popup = 0; popup < kMenuPopupCount; ++popup) {
        m_menus[popup]->setTitle(UiText(EditorString("g_topmenu", popup)));
        for (const CommandSlot& slot : MenuPopup(popup)) {
            if (slot.id == 0)
                continue;
            QString text = UiText(EditorString("g_menu", slot.textKey));
            // Text after a tab shows in the shortcut column of the menu, and is added only when
            // the string table has one.
            if (slot.accelKey >= 0 && !EditorString("g_menu", slot.accelKey).empty())
                text += "\t" + UiText(EditorString("g_menu", slot.accelKey));
            m_actions[slot.id]->setText(text);
        }
    }
    m_chooseFolder->setText(QString::fromUtf8(kChooseFolderMenu));
    const auto toolbar = ToolbarButtons();
    // The tooltip key is the button's position in ToolbarButtons, separators included. For {New,
    // Open, 0, Save}, Save reads g_toolTip 3.
    for (size_t index = 0; index < toolbar.size(); ++index) {
        if (toolbar[index] == 0)
            continue;
        const QString tip = UiText(EditorString("g_toolTip", static_cast<int>(index)));
        QAction* action = m_actions[toolbar[index]];
        action->setIcon(ToolbarIcon(toolbar[index]));
        action->setToolTip(tip);
        action->setStatusTip(tip);
    }
    // Run last so the empty-list placeholder also gets its text from the string table.
    ShowRecentFiles();
}

void CMainFrame::CreateView() {
    m_view = new CTessaroView(*m_doc, *m_services.prompter, m_towns,
                              m_services.dataFolder / "strings.dat", this);
    setCentralWidget(m_view);
    // Both callbacks end in UpdateActions. The observer id is kept so the destructor can remove
    // it.
    m_view->SetStateHandler([this] { UpdateActions(); });
    m_view->InitialUpdate();
    m_view->setFocus();
    m_observer = m_doc->AddObserver([this] { UpdateActions(); });
}

QAction* CMainFrame::Action(int id) const {
    // Recent ids map onto the slot array: FileMru1+2 gives m_recentActions[2]. find is used
    // instead of operator[], so an unknown id yields nullptr and inserts nothing.
    if (id >= cmd::FileMru1 && id < cmd::FileMru1 + RecentFileList::kSize)
        return m_recentActions[id - cmd::FileMru1];
    auto found = m_actions.find(id);
    return found == m_actions.end() ? nullptr : found->second;
}

void CMainFrame::UpdateActions() {
    // Only the actions in m_actions are enabled here, recent slot 0 among them. hasRecentFiles
    // lets CommandEnabled grey the placeholder.
    EnablingFacts facts;
    facts.viewExists = m_view != nullptr;
    facts.viewReady = m_view && m_view->IsReady();
    facts.canUndo = m_doc->CanUndo();
    facts.inSystem = m_doc->GetInSystemCount();
    facts.townCount = m_doc->GetTownCount();
    facts.assignedTotal = m_doc->GetAssignedTotal();
    facts.productionTotal = m_doc->GetProductionTotal();
    facts.hasRecentFiles = !m_files.Recent().Files().empty();
    for (const auto& [id, action] : m_actions)
        action->setEnabled(CommandEnabled(id, facts));
    SetTitle();
}

void CMainFrame::SetTitle() {
    const QString title = UiText(ComposeTitle(EditorString("g_toptitle"), m_mapName));
    // Avoids resetting the same title on every enabling pass.
    if (windowTitle() != title)
        setWindowTitle(title);
}

// --- files -----------------------------------------------------------------

QString CMainFrame::DocumentFilter() const {
    return kDocumentFilter;
}

QString CMainFrame::GameMapFilter() const {
    return UiText(QtFileFilter(EditorString("g_mainFrmMes", 18)));
}

QString CMainFrame::MapsFolder() const {
    return PathText(m_services.dataFolder / "maps");
}

void CMainFrame::Notify(const std::string& utf8Text) {
    // The UTF-8 text is turned into the application code page, the same form as the string-table
    // title passed with it.
    m_services.prompter->Message(Utf8ToCodePage(utf8Text, static_cast<unsigned>(g_CodePageApp)),
                                 EditorString("g_toptitle"), Prompter::Icon::Exclamation);
}

void CMainFrame::FileNew() {
    // Readiness is read before the view's FileNew changes it. Only a view that was ready had a map
    // to ask about and a path to forget.
    const bool wasReady = m_view->IsReady();
    // A map with changes is not dropped without asking.
    if (wasReady && !SaveModified())
        return;
    if (!m_view->FileNew())
        return;
    if (wasReady)
        m_doc->SetPathName({}); // untitled: Save asks for a name
    m_doc->SetModified(false);
    m_mapName = FrameFiles::UntitledName();
    // A new map resets the count and the undo snapshot without a model
    // change.
    UpdateActions();
}

void CMainFrame::FileOpen() {
    const QString file = m_services.dialogs->OpenFile(this, QString(), DocumentFilter());
    if (!file.isEmpty())
        OpenChecked(file);
}

void CMainFrame::OpenChecked(const QString& file) {
    // A refused file gets only the string-table notice; the title is refreshed in either case.
    if (m_files.ChooseToOpen(file.toStdString()) == FrameFiles::Decision::Refuse) {
        m_services.prompter->Message(EditorString("g_kartEditdatgeoeff0"),
                                     EditorString("g_kartEditdatgeoeff1"),
                                     Prompter::Icon::Information);
        return;
    }
    OpenDocumentFile(file);
    SetTitle();
}

bool CMainFrame::OpenDocumentFile(const QString& file) {
    // Returns false when the user cancels the save question or the old map's save fails, leaving
    // the current map loaded.
    if (!SaveModified())
        return false;
    const std::filesystem::path path = FromQt(file);
    if (!m_doc->LoadDocument(path)) {
        Notify("Die Datei " + path.string() + " kann nicht als Karte geöffnet werden.");
        // A file that fails to load is taken off the recent list so it is not offered again.
        m_files.RemoveRecent(path.string());
        if (m_view->IsReady())
            m_view->ShowMap();
        return false;
    }
    m_view->ShowMap();
    m_view->Repaint();
    m_files.AddRecent(path);
    return true;
}

bool CMainFrame::Save(bool askName) {
    // Settling first puts the panel's pending edits into the map that is checked and written.
    SettleTownPanel();
    if (!CheckConsistent("gespeichert"))
        return false;
    std::filesystem::path path = m_doc->GetPathName();
    if (FrameFiles::NeedsName(askName, path)) {
        const std::string title = FrameFiles::DocumentName(m_doc->GetTitle());
        // An untitled map proposes the current directory; otherwise the folder of its file.
        const QString folder = path.empty() ? QDir::currentPath() : PathText(path.parent_path());
        const QString chosen =
            m_services.dialogs->SaveFile(this, folder, UiText(title), DocumentFilter(), "tsd");
        if (chosen.isEmpty())
            return false;
        path = FromQt(chosen);
    }
    // On a failed write the document keeps its old path and its modified flag.
    if (!m_doc->SaveDocument(path)) {
        Notify("Die Datei " + path.string() + " kann nicht geschrieben werden.");
        return false;
    }
    m_doc->SetPathName(path);
    m_doc->SetModified(false);
    m_files.AddRecent(path);
    return true;
}

bool CMainFrame::SaveModified() {
    // The panel's edits belong to this map: they are kept or dropped before
    // the map is saved, replaced or left.
    SettleTownPanel();
    if (!m_doc->IsModified())
        return true;
    // Save returns Save's own result, so a failed or cancelled save also stops the caller. Cancel,
    // or any answer not listed, returns false.
    switch (
        m_services.dialogs->AskSave(this, UiText(FrameFiles::DocumentName(m_doc->GetTitle())))) {
    case FrameDialogs::SaveAnswer::Save:
        return Save(false);
    case FrameDialogs::SaveAnswer::Discard:
        return true;
    case FrameDialogs::SaveAnswer::Cancel:
        break;
    }
    return false;
}

void CMainFrame::Export() {
    SettleTownPanel();
    if (!m_doc->CheckExportable() || !CheckConsistent("exportiert"))
        return;
    const QString file = m_services.dialogs->SaveFile(
        this, MapsFolder(), UiText(FrameFiles::UntitledName()), GameMapFilter(), "gmf");
    if (file.isEmpty())
        return;
    const std::filesystem::path path = FromQt(file);
    if (m_doc->ExportGameMap(path))
        m_doc->ShowExportedNotice(path);
    // From here the title names the game map file, held in the application code page like
    // m_mapName.
    m_mapName = Utf8ToCodePage(path.string(), static_cast<unsigned>(g_CodePageApp));
    SetTitle();
}

void CMainFrame::Import() {
    const QString file = m_services.dialogs->OpenFile(this, MapsFolder(), GameMapFilter());
    if (!file.isEmpty())
        ImportFile(file);
    SetTitle();
}

void CMainFrame::ImportFile(const QString& file) {
    // An import replaces the map as New and Open do, so a changed map is not
    // dropped without asking.
    if (!SaveModified())
        return;
    const std::filesystem::path path = FromQt(file);
    const GmfImportReport report = m_doc->ImportGameMap(path);
    // On a false report the document was left unchanged, so the view is not redrawn.
    if (!ReportImport(path, report))
        return;
    m_mapName = Utf8ToCodePage(path.string(), static_cast<unsigned>(g_CodePageApp));
    m_view->ShowMap();
    m_view->RefreshStatusPanel();
    m_view->Repaint();
    if (report.status == GmfImportStatus::Imported ||
        report.status == GmfImportStatus::TooManyTowns)
        m_files.AddRecent(m_doc->GetPathName());
    SetTitle();
}

// A file that cannot be read changes nothing and says so; towns that the
// import had to leave out are named with their number and the reason.
bool CMainFrame::ReportImport(const std::filesystem::path& path, const GmfImportReport& report) {
    // Returns whether the document now holds the import. TooManyTowns returns true because the
    // comment was taken over.
    switch (report.status) {
    case GmfImportStatus::CannotRead:
        Notify("Die Datei " + path.string() +
               " kann nicht gelesen werden. Die geöffnete Karte bleibt, wie sie war.");
        return false;
    case GmfImportStatus::Damaged:
        Notify("Die Datei " + path.string() +
               " ist keine lesbare Spielkarte (beschädigt oder unvollständig). Die geöffnete "
               "Karte bleibt, wie sie war.");
        return false;
    case GmfImportStatus::TooManyTowns:
        Notify("Die Spielkarte " + path.string() + " nennt " +
               std::to_string(report.fileTownCount) +
               " Städte, der Editor kann höchstens 40 aufnehmen. Keine dieser Städte wurde "
               "übernommen, nur der Kommentar.");
        return true;
    case GmfImportStatus::Imported:
        break;
    }
    // Picks the singular word for exactly one skipped entry, the plural for any other count.
    if (report.skippedEntries > 0)
        Notify("Aus der Spielkarte " + path.string() + " wurden " +
               std::to_string(report.skippedEntries) +
               (report.skippedEntries == 1 ? " Stadt" : " Städte") +
               " nicht übernommen: ihr Platz liegt außerhalb der 40 Stadtplätze (0 bis 39).");
    return true;
}

void CMainFrame::OpenFromCommandLine(const std::filesystem::path& file) {
    // A game map goes to ImportFile; anything else goes through OpenChecked, including its refusal
    // check.
    if (FrameFiles::ForFile(file.string()) == FrameFiles::Decision::Import)
        ImportFile(PathText(file));
    else
        OpenChecked(PathText(file));
}

void CMainFrame::RecentFilesChanged() {
    // The list is written to the settings before the menu and the enabling are refreshed.
    m_files.StoreRecent([this](const std::string& key, const std::string& value) {
        m_services.settings->setValue(QString::fromStdString(key), QString::fromStdString(value));
    });
    ShowRecentFiles();
    UpdateActions();
}

void CMainFrame::ShowRecentFiles() {
    const auto& files = m_files.Recent().Files();
    for (int i = 0; i < RecentFileList::kSize; ++i) {
        QAction* action = m_recentActions[i];
        const bool used = i < static_cast<int>(files.size());
        if (used) {
            // The leading & makes the slot number the menu mnemonic. data holds the bare path that
            // OpenRecent reads back.
            action->setText(QString("&%1 %2").arg(i + 1).arg(QString::fromStdString(files[i])));
            action->setData(QString::fromStdString(files[i]));
        } else if (i == 0) {
            // The placeholder of an empty list, greyed by the enabling pass.
            action->setText(UiText(EditorString("g_menu", 11)));
            action->setData(QString());
        }
        // With two files, slots 0 and 1 show and the rest hide. An empty list keeps only slot 0
        // visible, as the placeholder.
        action->setVisible(used || i == 0);
    }
}

void CMainFrame::OpenRecent(int index) {
    const QString file = m_recentActions[index]->data().toString();
    // An empty path marks the placeholder, so there is nothing to open.
    if (file.isEmpty())
        return;
    if (FrameFiles::ForFile(file.toStdString()) == FrameFiles::Decision::Import)
        ImportFile(file);
    else
        OpenDocumentFile(file);
    SetTitle();
}

// --- edit and view commands ------------------------------------------------

void CMainFrame::SettleTownPanel() {
    // The null test covers calls made before CreateView has run.
    if (m_view)
        m_view->ReleaseTown();
}

// A map that breaks a rule of the model is never written: the user is told
// which rules, in the words of the map check.
bool CMainFrame::CheckConsistent(const char* action) {
    // action is the word naming what was refused, put into the message by BrokenRulesText.
    const std::vector<std::string> broken = ValidateMap(m_doc->State(), ValidationLanguage::German);
    if (broken.empty())
        return true;
    Notify(BrokenRulesText(action, broken));
    return false;
}

void CMainFrame::ChangeTownCount() {
    // The new count recomputes the budgets the panel's working copy was made
    // against.
    SettleTownPanel();
    ChangeCountDialog dialog(*m_doc, *m_services.prompter, this);
    // The status panel is refreshed only when the dialog is accepted.
    if (dialog.exec() == QDialog::Accepted)
        m_view->RefreshStatusPanel();
}

void CMainFrame::DistributeTowns() {
    // The confirmation is asked while arguments are evaluated, so Distribute receives only its
    // answer.
    Distribute(ConfirmDistributeTowns(*m_services.prompter),
               [this] { DistributeRemainingTowns(*m_doc, ProgramRandom(), m_towns, m_pictures); });
}

void CMainFrame::DistributeProductions() {
    Distribute(ConfirmDistributeProductions(*m_services.prompter),
               [this] { DistributeRemainingProductions(*m_doc, ProgramRandom()); });
}

void CMainFrame::Distribute(bool confirmed, const std::function<void()>& distribute) {
    if (!confirmed)
        return;
    // The panel's town is released before the model changes underneath it.
    m_view->ReleaseTown();
    distribute();
    m_view->Repaint();
    m_view->RefreshStatusPanel();
}

void CMainFrame::TownDistribution() {
    DistributionDialog dialog(*m_doc, this);
    dialog.exec();
}

void CMainFrame::Comment() {
    m_view->EditComment();
}

void CMainFrame::Undo() {
    m_view->Undo();
    // A refused undo drops the snapshot without a model change.
    UpdateActions();
}

// --- help ------------------------------------------------------------------

void CMainFrame::Help() {
    // FindHelpFile yields nothing when the help page is missing, and the user is told so.
    const auto file = FindHelpFile(m_services.dataFolder);
    if (!file) {
        Notify("Die Hilfe (editor.html) fehlt im Spielordner " + m_services.dataFolder.string() +
               ".");
        return;
    }
    // The answer comes when the opener has ended; the window may be gone.
    QPointer<CMainFrame> self(this);
    // The path is copied into the callback as a string, so the callback never reads file after
    // Help returns.
    m_services.dialogs->OpenInDesktop(PathText(*file), [self, path = file->string()] {
        if (self)
            self->Notify("Die Hilfe " + path + " kann auf diesem Rechner nicht angezeigt werden.");
    });
}

// The folder is checked and remembered for the next start: the graphics
// library, the archive, the string table and the town tables of the running
// editor all come from the folder it started with, and the open map was made
// with them.
void CMainFrame::ChooseGameFolder() {
    const QString chosen = m_services.dialogs->ChooseFolder(
        this, QString::fromUtf8(kChooseFolderTitle), PathText(m_services.dataFolder));
    if (chosen.isEmpty())
        return;
    // For example, games/./x/../y with current folder /home becomes /home/games/y.
    const std::filesystem::path folder =
        std::filesystem::absolute(FromQt(chosen)).lexically_normal();
    const std::vector<std::string> missing = MissingGameData(folder);
    if (!missing.empty()) {
        Notify("Im Ordner " + folder.string() + " fehlen Spieldaten (" + JoinNames(missing) +
               "). Der Spielordner bleibt, wie er war.");
        return;
    }
    m_services.settings->setValue("DataFolder", PathText(folder));
    // Synced at once, so a restarted editor reads the new folder.
    m_services.settings->sync();
    // An editor without game data has nothing to lose: it starts again on
    // the chosen folder.
    if (!m_missingData.empty() && m_services.restart && SaveModified()) {
        // Marked unmodified after the save-or-discard answer, so close() does not ask again. A
        // failed restart falls through to the notice below.
        m_doc->SetModified(false);
        if (m_services.restart(folder)) {
            close();
            return;
        }
    }
    m_services.prompter->Message(
        Utf8ToCodePage("Der Spielordner " + folder.string() +
                           " ist gespeichert. Der installierte Editor verwendet ihn ab dem "
                           "nächsten Start, wenn er ohne --data gestartet wird.",
                       static_cast<unsigned>(g_CodePageApp)),
        EditorString("g_toptitle"), Prompter::Icon::Information);
}

void CMainFrame::CheckGameData() {
    // Returns silently when the start found every needed file.
    if (m_missingData.empty())
        return;
    const std::string text =
        "Im Spielordner " + m_services.dataFolder.string() + " fehlen die Spieldaten (" +
        JoinNames(m_missingData) +
        "). Ohne sie zeigt der Editor keine Karte.\n\nJetzt den Spielordner wählen?";
    if (m_services.prompter->AskYesNo(Utf8ToCodePage(text, static_cast<unsigned>(g_CodePageApp)),
                                      EditorString("g_toptitle"), Prompter::Icon::Exclamation))
        ChooseGameFolder();
}

void CMainFrame::About() {
    AboutDialog box(QStringLiteral(TX_VERSION), this);
    box.exec();
}

void CMainFrame::closeEvent(QCloseEvent* event) {
    // Ignoring the event keeps the window open when the save was cancelled or failed.
    if (SaveModified())
        event->accept();
    else
        event->ignore();
}

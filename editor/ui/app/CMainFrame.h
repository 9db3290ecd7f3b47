#pragma once

// The editor's main window: menus, toolbar and accelerators of the command
// table, the commands of the frame, the title, the recent files, and the
// start-up and shut-down of the graphics library and the game archive.

#include "FrameFiles.h"
#include "TownTables.h"

#include <QMainWindow>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

class CTessaroDoc;
class CTessaroView;
struct GmfImportReport;
class FrameDialogs;
class Prompter;
class QAction;
class QMenu;
class QSettings;
class QToolBar;

struct FrameServices {
    std::filesystem::path dataFolder; // strings.dat, the settings, the archive, maps/
    Prompter* prompter;               // the core's message boxes
    FrameDialogs* dialogs;            // file choosers, the save question, the help page
    QSettings* settings;              // the recent files, the remembered game folder
    // Starts the editor anew on another game folder; false when it cannot.
    // Empty: a chosen folder applies from the next start.
    std::function<bool(const std::filesystem::path&)> restart = {};
};

class CMainFrame : public QMainWindow {
    Q_OBJECT
public:
    // Builds the frame in its start-up order. Null, with a one-line reason
    // (also shown through the prompter), when the graphics library cannot be
    // found or started.
    static std::unique_ptr<CMainFrame> Create(const FrameServices& services, std::string& error);
    ~CMainFrame() override;

    // The action of a command id; its object name is "cmd_<id>".
    QAction* Action(int id) const;
    QToolBar* ToolBar() const { return m_toolbar; }
    CTessaroDoc& Document() { return *m_doc; }
    CTessaroView* View() const { return m_view; }
    const TownRecords& Towns() const { return m_towns; }

    // The enabling of every command and the title, in one pass. It runs
    // after every change of the document, of the recent files and of the
    // view's readiness, so no idle pass is needed.
    void UpdateActions();
    // A file named on the command line: a game map is imported, anything
    // else opened as File/Open opens it.
    void OpenFromCommandLine(const std::filesystem::path& file);
    // Without the game's data (string table, archive) nothing can be shown:
    // says what is missing and offers the folder chooser.
    void CheckGameData();

protected:
    void closeEvent(QCloseEvent* event) override;

private:
    explicit CMainFrame(const FrameServices& services);
    bool StartGraphics(std::string& error);
    void CreateActions();
    void CreateMenus();
    void CreateToolBar();
    void SetMenuTexts();
    void CreateView();

    void FileNew();
    void FileOpen();
    void OpenChecked(const QString& file);
    bool OpenDocumentFile(const QString& file);
    bool Save(bool askName);
    bool SaveModified();
    void Export();
    void Import();
    void ImportFile(const QString& file);
    bool ReportImport(const std::filesystem::path& path, const GmfImportReport& report);
    void SettleTownPanel();
    bool CheckConsistent(const char* action);
    void ChangeTownCount();
    void DistributeTowns();
    void DistributeProductions();
    void Distribute(bool confirmed, const std::function<void()>& distribute);
    void TownDistribution();
    void Comment();
    void Undo();
    void Help();
    void About();
    void ChooseGameFolder();

    void SetTitle();
    void RecentFilesChanged();
    void ShowRecentFiles();
    void OpenRecent(int index);
    QString DocumentFilter() const;
    QString GameMapFilter() const;
    QString MapsFolder() const;
    void Notify(const std::string& utf8Text);

    FrameServices m_services;
    std::unique_ptr<CTessaroDoc> m_doc;
    CTessaroView* m_view = nullptr; // the central widget: the window owns it
    TownRecords m_towns{};
    TownPictureList m_pictures;
    std::map<int, QAction*> m_actions;
    QAction* m_recentActions[RecentFileList::kSize] = {};
    QAction* m_chooseFolder = nullptr; // the frame's own, outside the command table
    QMenu* m_menus[4] = {};
    QToolBar* m_toolbar = nullptr;
    FrameFiles m_files;    // last opened, recent files, names
    std::string m_mapName; // editor code page
    bool m_graphicsStarted = false;
    std::vector<std::string> m_missingData; // of the game folder, by file name
    int m_observer = 0;
};

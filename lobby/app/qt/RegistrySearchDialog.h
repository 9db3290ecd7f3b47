#pragma once

#include "app/config/RegistrySearch.h"
#include "app/qt/DialogKit.h"

#include <memory>

// The registry search dialog (103): runs the search for installed games on
// its worker and closes itself when the worker is done; closing it early
// cancels the search. Whether the search saw every game decides whether
// its result may replace the installed list, not how the dialog ended.
class RegistrySearchDialog : public LobbyDialog {
public:
    RegistrySearchDialog(const DialogContext& context, std::vector<GameEntry> games,
                         std::unique_ptr<GameRegistry> registry, QWidget* parent = nullptr);
    ~RegistrySearchDialog() override;

    // After the dialog ended.
    bool completed() const { return m_search->completed(); }
    const std::vector<InstalledGame>& result() const { return m_search->result(); }

    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;

private:
    std::unique_ptr<RegistrySearch> m_search;
    bool m_started = false;
};

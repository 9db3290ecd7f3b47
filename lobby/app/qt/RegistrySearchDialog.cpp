#include "app/qt/RegistrySearchDialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

RegistrySearchDialog::RegistrySearchDialog(const DialogContext& context,
                                           std::vector<GameEntry> games,
                                           std::unique_ptr<GameRegistry> registry, QWidget* parent)
    : LobbyDialog(context, 103, "SearchRegistry", parent) {
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(named(new QLabel(context.tr("SearchRegistry")), 1002));
    auto* box = new QDialogButtonBox(this);
    // As the resource has it: the search ends the dialog itself; the window's
    // close button and Escape still cancel it.
    named(box->addButton(context.tr("ButtonCancel"), QDialogButtonBox::RejectRole), 2)
        ->setEnabled(false);
    layout->addWidget(box);
    // The worker only posts: the dialog outlives it, since the search is
    // joined when the dialog goes.
    m_search = std::make_unique<RegistrySearch>(std::move(games), std::move(registry), [this] {
        QMetaObject::invokeMethod(
            this, [this] { QDialog::reject(); }, Qt::QueuedConnection);
    });
}

RegistrySearchDialog::~RegistrySearchDialog() {
    m_search.reset();
}

void RegistrySearchDialog::showEvent(QShowEvent* event) {
    LobbyDialog::showEvent(event);
    if (!m_started) {
        m_started = true;
        m_search->start();
    }
}

void RegistrySearchDialog::reject() {
    m_search->cancel();
    QDialog::reject();
}

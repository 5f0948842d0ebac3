#pragma once

#include "common_widgets/ui_refresh.h"
#include "core/navigation/pop_answering.h"
#include "localization/app_localizations.h"

#include <QCoro/QCoroTask>
#include <QPointer>
#include <QString>
#include <QVariant>
#include <QWidget>

#include <functional>
#include <memory>

namespace qev {

class PendingSave;
class ProviderContainer;

// What the customer and group forms share about saving. A save runs once at a time; while it runs
// the form shows itself disabled (showSaving). When it ends, `afterSuccess` (the invalidations the
// write calls for) runs whether or not the page is still there; the page, if still shown, clears
// its saving state, shows the outcome in a plain snack bar ("<saved>", or "Không lưu được: " and
// the failure's text) and, after a success, closes with `closeWith`. A page left while its save
// runs is not touched again: it answers its pop with a PendingSave carrying that message, for the
// page that opened it to show.
class CustomerFormPage : public Refreshable<QWidget>, public PopAnswering {
    Q_OBJECT
public:
    bool isSaving() const { return m_saving; }
    QVariant answerPop(const QVariant &requested) override;

Q_SIGNALS:
    // After each save that ended, or was refused before anything was sent.
    void saveEnded();

protected:
    using Refreshable<QWidget>::Refreshable;

    virtual void showSaving(bool saving) = 0;
    // Ends a save before anything was sent: `why` in a plain snack bar.
    void refuseSave(const LocalizedText &why);
    // Marks the page saving before the first wait of a save (e.g. for data the write needs).
    void beginSaving();
    // Ends a save that was begun but not run (a refusal found after a wait): `why` shows.
    void refuseBegunSave(const QString &why);
    // See the class comment. Call beginSaving() first.
    QCoro::Task<void> runSave(QCoro::Task<void> write, LocalizedText saved,
                              std::function<void(ProviderContainer &)> afterSuccess, QVariant closeWith = {});
    // Whether a flow that waited may touch the page: not closed meanwhile.
    bool stillShown() const { return !isHidden(); }

private:
    bool m_saving = false;
    std::shared_ptr<PendingSave> m_pendingSave;
};

} // namespace qev

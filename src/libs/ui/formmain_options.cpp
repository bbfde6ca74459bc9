// The main window's side of the options dialog: showing it, storing and applying what it hands over (the
// settings, the service and its credentials), the genre data reset and the connection test.

#include "catalogue/catalogfiles.h"
#include "catalogue/genrefetch.h"
#include "catalogue/genretable.h"
#include "formmain.h"
#include "formoption.h"
#include "mainarea.h"
#include "mainstatusbar.h"
#include "shell/appshell.h"
#include "shell/logging.h"
#include "util/messagebox.h"
#include "util/taskthread.h"
#include "web/downloader.h"
#include "web/downloadpool.h"
#include "web/requestengine.h"
#include "webservice/genres.h"

#include <QFile>
#include <QLabel>
#include <QScreen>
#include <QToolButton>

using namespace Qt::StringLiterals;

namespace Tomo::Ui {

namespace {

// The entries of the credentials store.
constexpr char16_t ApplicationIdEntry[] = u"developer-id";

// Copies the store options and replaces only the entry name, so one set of options gives a
// separate store for each entry while the caller's options stay as they were.
WebService::DeveloperIdStore credentialStore(const WebService::DeveloperIdStore::Options &store, const QString &entry)
{
    WebService::DeveloperIdStore::Options options = store;
    options.entryName = entry;
    return WebService::DeveloperIdStore(options);
}

} // namespace

// Reads the three credentials in turn on the calling thread; showOptions runs it on the credential
// thread. An entry the store returns no value for becomes an empty string, so to the caller a
// missing entry and an empty one look the same. The affiliate ID goes through its own store
// helpers instead of credentialStore.
ServiceCredentials readStoredCredentials(const WebService::DeveloperIdStore::Options &store)
{
    ServiceCredentials credentials;
    credentials.applicationId
        = credentialStore(store, QString::fromUtf16(ApplicationIdEntry)).load().value_or(QString());
    credentials.accessKey
        = credentialStore(store, QString::fromUtf16(WebService::AccessKeyEntryName)).load().value_or(QString());
    credentials.affiliateId = WebService::affiliateIdFromStore(WebService::affiliateIdStore(store));
    return credentials;
}

// Writes each credential to its entry and returns the names of the entries the store refused. An
// empty list means every write went through. Only entry names are collected, never values, so
// applyOptions can log the list.
QStringList writeStoredCredentials(
    const WebService::DeveloperIdStore::Options &store, const ServiceCredentials &credentials)
{
    QStringList refused;
    const auto put = [&store, &refused](const QString &entry, const QString &value) {
        const WebService::DeveloperIdStore entryStore = credentialStore(store, entry);
        // An empty value clears the entry instead of saving an empty string; a false result from
        // either clear or save counts as a refusal.
        if (!(value.isEmpty() ? entryStore.clear() : entryStore.save(value))) {
            refused.append(entry);
        }
    };
    put(QString::fromUtf16(ApplicationIdEntry), credentials.applicationId);
    put(QString::fromUtf16(WebService::AccessKeyEntryName), credentials.accessKey);
    // The affiliate ID has a store call of its own, but a refusal is reported under its entry name
    // just like the other two.
    if (!WebService::storeAffiliateId(WebService::affiliateIdStore(store), credentials.affiliateId)) {
        refused.append(QString::fromUtf16(WebService::AffiliateIdEntryName));
    }
    return refused;
}

// Opens the options dialog once the credentials have been read off the UI thread. A call while the
// dialog is open only brings it to the front, and a call while the read is still running is
// ignored, so repeated calls start neither a second read nor a second dialog.
void FormMain::showOptions(bool centreOnScreen)
{
    if (m_optionDialog) {
        m_optionDialog->raise();
        m_optionDialog->activateWindow();
        return;
    }
    if (m_optionsLoading) {
        return; // the dialog follows once the store has been read
    }
    // The store is read on its own thread (the secret service may take seconds); hand-overs are dropped from
    // now on, as while the dialog is open.
    m_optionsLoading = true;
    // m_optionsOpen is set here, before the read, and cleared only when the dialog finishes.
    // importAddress checks it, so hand-overs are dropped for the whole span, including the wait
    // for the store.
    m_optionsOpen = true;
    setCursor(Qt::BusyCursor);
    // The store options are captured by value for the worker. The second lambda runs back on the
    // window, which is passed as its context, and only that lambda builds the dialog.
    m_services.credentialThread->run<ServiceCredentials>(
        this, [store = m_services.credentialStore] { return readStoredCredentials(store); },
        [this, centreOnScreen](const ServiceCredentials &credentials) {
            m_optionsLoading = false;
            unsetCursor();
            auto *dialog = new FormOption(this, m_settings, credentials);
            // The dialog deletes itself when it closes. The finished handler below clears
            // m_optionDialog, so a later showOptions never raises a deleted dialog.
            dialog->setAttribute(Qt::WA_DeleteOnClose);
            m_optionDialog = dialog;
            connect(dialog, &QDialog::finished, this, [this] {
                m_optionsOpen = false;
                m_optionDialog = nullptr;
            });
            // The dialog's centre is placed on the centre of the screen's available area. For
            // example, a 1920×1040 area at (0,0) has its centre at (959,519) and a 600×400 dialog
            // has its rect centre at (299,199), so the dialog moves to (660,320).
            if (QScreen *screen = this->screen(); screen && centreOnScreen) {
                dialog->move(screen->availableGeometry().center() - dialog->rect().center());
            }
            // Modal, without a wait of the window's own: the window goes on with what it was doing.
            dialog->open();
        });
}

// Copies the edited settings one field at a time and trims the text fields. It then sends the
// proxy to the engine and to both picture loaders, saves the settings, rebuilds the service from
// the new settings and credentials, and starts paging again.
void FormMain::applyOptions(
    const Shell::Settings &edited, const ServiceCredentials &credentials, bool credentialsChanged)
{
    m_settings.proxyUse = edited.proxyUse;
    m_settings.proxyAddress = edited.proxyAddress.trimmed();
    m_settings.proxyPort = edited.proxyPort.trimmed();
    m_settings.startAddress = edited.startAddress.trimmed();
    m_settings.browser = edited.browser;
    // Pages per search are kept within 1 to 5: an edited 0 becomes 1 and an 8 becomes 5.
    m_settings.pages = std::clamp(edited.pages, 1, 5);
    m_settings.api = edited.api;
    m_settings.allowedSite = edited.allowedSite.trimmed();
    // proxyText is built from the trimmed fields assigned above, so these assignments must come
    // first.
    const QString proxy = m_settings.proxyText();
    m_services.engine->setProxy(proxy);
    m_services.thumbnails->setProxy(proxy);
    m_services.panelPictures->setProxy(proxy);
    saveSettings();

    // The credentials go to their store only, never into the settings file or a log line; the requests use
    // them at once, whenever the store has taken them.
    if (credentialsChanged) {
        // The write runs on the credential thread, and refusals are only logged by entry name. The
        // service below is rebuilt from the credentials handed in, whether or not the store
        // accepted them.
        m_services.credentialThread->run<QStringList>(
            this,
            [store = m_services.credentialStore, credentials] { return writeStoredCredentials(store, credentials); },
            [](const QStringList &refused) {
                for (const QString &entry : refused) {
                    Shell::debugLog(u"x The credentials store did not take the entry "_s + entry);
                }
            });
    }
    // Without a service factory the current service, the engine setup and the status label are all
    // left as they were.
    if (m_services.serviceFor) {
        m_services.service = m_services.serviceFor(m_settings, credentials);
        // engineSetup takes the proxy computed above, so the engine's setup and its proxy setting
        // stay in step.
        m_services.engine->setSetup(m_services.service.engineSetup(proxy));
        showServiceStatus();
    }

    // Paging starts again with the new page size.
    m_currentPage = 1;
    // Clearing m_paging also means setRequestRunning will not turn the paging buttons back on
    // until a list sets them again.
    m_paging = {};
    m_area->nextButton()->setEnabled(false);
    m_area->backButton()->setEnabled(false);
}

// Creates the permanent status-bar label on the first call and reuses it afterwards. A demo
// service shows the demo message; otherwise the text names which API profile is connected.
void FormMain::showServiceStatus()
{
    if (!m_serviceLabel) {
        m_serviceLabel = new QLabel(statusBar());
        m_serviceLabel->setObjectName(u"LabelService"_s);
        statusBar()->addPermanentWidget(m_serviceLabel);
    }
    if (m_services.service.demo) {
        m_serviceLabel->setText(QString::fromUtf16(Web::DemoServiceMessage));
    } else {
        m_serviceLabel->setText(m_services.service.profile() == WebService::ApiProfile::Classic
                ? u"楽天ウェブサービス(旧API互換)に接続"_s
                : u"楽天ウェブサービスに接続"_s);
    }
}

// Deletes the saved genre file and loads the default table, then fetches the first genre levels
// and after them the area tree. done travels down that chain to fetchAreaTree.
void FormMain::resetGenreData(std::function<void()> done)
{
    if (requestRunning()) {
        Util::showMessage(u"実行中の検索を中止してから初期化してください。"_s, Util::MessageIcon::Information);
        // done is called even when the reset is refused, so the caller is not left waiting.
        done();
        return;
    }
    const QString path = Catalogue::genreFilePath(Catalogue::catalogueFolder());
    QFile::remove(path);
    Catalogue::loadGenreTable(m_genres, path); // the default table now
    // The lambda is mutable so that done can be moved on into fetchAreaTree instead of copied.
    fetchFirstGenreLevels([this, done = std::move(done)]() mutable { fetchAreaTree(std::move(done)); });
}

// Tests the settings and credentials under test, not the ones in use, with one genre request on a
// separate client. The outcome is mapped onto a ConnectionTestResult and a message for done.
void FormMain::testConnection(const Shell::Settings &settings, const ServiceCredentials &credentials,
    std::function<void(ConnectionTestResult, QString)> done)
{
    if (!m_services.serviceFor || requestRunning()) {
        // The message is filled only when a search is running; a missing service factory gives
        // Other with an empty text.
        done(ConnectionTestResult::Other, requestRunning() ? u"検索の実行中です"_s : QString());
        return;
    }
    const Web::ServiceSetup setup = m_services.serviceFor(settings, credentials);
    struct Probe
    {
        WebService::RequestFailure failure = WebService::RequestFailure::None;
        QString status;
        QString message;
    };
    const bool started = m_services.engine->start<Probe>(
        this,
        [setup](Web::JobContext &job) {
            // One small request with the credentials under test, on a client of its own.
            WebService::Client probe(job.client().transport(), setup.endpoints);
            setup.apply(probe);
            // With an interval of 0, the client's request spacing does not hold back the single
            // probe request.
            probe.setMinRequestInterval(0);
            probe.setCancellation(job.client().cancellation());
            Probe result;
            // The return value is not used; the outcome is read afterwards from the client's
            // failure and API status.
            WebService::requestIchibaGenres(probe, 0, 0);
            result.failure = probe.lastFailure();
            result.status = probe.apiStatus();
            result.message = probe.apiStatusMessage();
            return result;
        },
        [done = std::move(done)](const Probe &probe, const Web::JobReport &) {
            using F = WebService::RequestFailure;
            switch (probe.failure) {
            case F::ProxyFailed:
                done(ConnectionTestResult::ProxyFailed, {});
                return;
            case F::TimedOut:
            case F::ConnectionRefused:
            case F::HostNotFound:
            case F::NetworkError:
                done(ConnectionTestResult::NoNetwork, WebService::requestFailureMessage(probe.failure));
                return;
            case F::AccessRefused:
            case F::WrongParameter:
                done(ConnectionTestResult::Refused, probe.message);
                return;
            case F::Cancelled:
                done(ConnectionTestResult::Other, WebService::requestFailureMessage(probe.failure));
                return;
            // Any other failure, including None, falls through to the API status checks below.
            default:
                break;
            }
            // A Success status wins. A reply with a status but no transport failure is a refusal
            // shown as "status : message". Anything else is Other with the bare status: for
            // example, failure None with an empty status gives Other with empty text.
            if (probe.status == u"Success") {
                done(ConnectionTestResult::Success, {});
            } else if (probe.failure == F::None && !probe.status.isEmpty()) {
                done(ConnectionTestResult::Refused, probe.status + u" : "_s + probe.message);
            } else {
                done(ConnectionTestResult::Other, probe.status);
            }
        });
    if (!started) {
        done(ConnectionTestResult::Other, {});
    }
}

} // namespace Tomo::Ui

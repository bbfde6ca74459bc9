#pragma once

#include "shell/settings.h"
#include "ui/services.h"

#include <QDialog>

#include <array>
#include <functional>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;

namespace Tomo::Ui {

class FormMain;

// How a connection test ended, in words for the user.
enum class ConnectionTestResult { Success, Refused, NoNetwork, ProxyFailed, Other };
QString connectionTestText(ConnectionTestResult result, const QString &detail = {});

// The debug sheet of the options dialog: one line per item, CR LF after each. It names no credential; the
// start address and the proxy address are shown as asterisks.
QString optionDebugSheet(const Shell::Settings &settings, const QString &systemName, const QString &qtVersions,
    const QString &hammerlookFolder, const QString &belltrailFolder);

// Whether a proxy port text is usable: empty, or a number from 1 to 65535.
bool isValidProxyPort(const QString &port);

// The options dialog "環境設定" (FormOption): the external browser, the genre data reset, the pages per search,
// the route's start address, the proxy, the service and its credentials, and the debug sheet. OK and 適用 hand
// the values to the main window, which stores and applies them; キャンセル stores nothing.
class FormOption final : public QDialog
{
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(FormOption)

public:
    FormOption(FormMain *main, const Shell::Settings &stored, const ServiceCredentials &credentials);
    ~FormOption() override;

    // The values as the dialog holds them now.
    Shell::Settings editedSettings() const;
    ServiceCredentials editedCredentials() const;
    // Whether anything differs from what is stored (適用 is enabled then).
    bool changed() const;

    QPushButton *applyButton() const { return m_apply; }
    QPushButton *okButton() const { return m_ok; }
    QPushButton *cancelButton() const { return m_cancel; }
    QTabWidget *tabs() const { return m_tabs; }

    // 適用: false (nothing stored) when a value is refused.
    bool apply();

private:
    QWidget *buildGeneralTab();
    QWidget *buildAdvancedTab();
    QLineEdit *secretBox(const QString &name, const QString &toolTip);
    void checkOptionChange();
    void proxyUseClicked();
    void copySystemProxy();
    void resetGenreData();
    void testConnection();
    void copyDebugSheet();

    FormMain *m_main;
    Shell::Settings m_stored;
    ServiceCredentials m_storedCredentials;

    QTabWidget *m_tabs = nullptr;
    QLineEdit *m_browser = nullptr;
    QPushButton *m_genreReset = nullptr;
    QLabel *m_genreResetLabel = nullptr;
    std::array<QRadioButton *, 5> m_pages {};
    QPlainTextEdit *m_startAddress = nullptr;
    QCheckBox *m_proxyUse = nullptr;
    QLineEdit *m_proxyAddress = nullptr;
    QLineEdit *m_proxyPort = nullptr;
    QList<QWidget *> m_proxyControls;
    QComboBox *m_api = nullptr;
    QLineEdit *m_allowedSite = nullptr;
    QLineEdit *m_applicationId = nullptr;
    QLineEdit *m_accessKey = nullptr;
    QLineEdit *m_affiliateId = nullptr;
    QPushButton *m_connectionTest = nullptr;
    QLabel *m_connectionResult = nullptr;
    QPlainTextEdit *m_debugSheet = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    QPushButton *m_apply = nullptr;
};

} // namespace Tomo::Ui

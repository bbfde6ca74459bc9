#pragma once

#include <QString>
#include <QStringList>

#include <optional>

namespace Tomo::WebService {

// The environment variable that may hold the user's developer ID.
inline constexpr char DeveloperIdVariable[] = "TOMOBROWSE_DEVELOPER_ID";
// The name the user's affiliate ID is kept under. Nothing kept means the program's own ID (AffiliateId);
// NoAffiliateIdMark kept means none: no affiliate parameter is sent and no affiliate links are made.
inline constexpr char16_t AffiliateIdEntryName[] = u"affiliate-id";
inline constexpr char16_t NoAffiliateIdMark[] = u"-";

// The environment variable that may hold the access key of today's service.
inline constexpr char AccessKeyVariable[] = "TOMOBROWSE_ACCESS_KEY";
// The name the access key is kept under in the secret store and the per-user config folder.
inline constexpr char16_t AccessKeyEntryName[] = u"access-key";

// The developer IDs in a text: separated by line breaks, spaces, tabs or commas; empty parts are
// skipped and each ID appears once.
QStringList parseDeveloperIds(QStringView text);

// A file that holds developer IDs is read as a secret, as ssh reads its keys: only a regular file (never a
// device or a pipe, which could hand out endless bytes or block for ever), of at most MaxIdFileBytes, that
// no other user may read or write, holding nothing but IDs (letters, digits, "-", "_" and ".", separated by
// spaces, line breaks or commas).
inline constexpr qsizetype MaxIdFileBytes = 4096;
// Whether the text can be kept as one ID or key: only letters, digits, "-", "_" and "." (or nothing).
bool isCredentialText(QStringView text);
struct IdFileText
{
    std::optional<QString> text; // the trimmed text; nullopt when refused, missing or blank
    QString problem; // why the file was refused, for the user; empty when it was not
};
IdFileText readIdFile(const QString &fileName);

// The user's own developer ID, kept per user: in the desktop's secret store where one runs,
// otherwise in "Tomobrowse/developer-id" in the per-user config folder, readable only by the user.
class DeveloperIdStore final
{
public:
    static constexpr int DefaultKeychainTimeLimitMs = 5000;

    struct Options
    {
        QString configFolder; // empty: the per-user config folder (~/.config)
        bool useKeychain = true; // false: only the file is used
        int keychainTimeLimitMs = DefaultKeychainTimeLimitMs;
        QString entryName = QStringLiteral("developer-id"); // the name in the secret store and of the fallback file
    };

    DeveloperIdStore();
    explicit DeveloperIdStore(Options options);

    // The stored text (trimmed); nullopt when nothing (or only blanks) is stored.
    std::optional<QString> load() const;
    // Stores the ID (trimmed, not empty) in the secret store, or in the file when the secret store
    // cannot take it. A stored file is never readable by others, not even while it is written.
    bool save(const QString &id) const;
    // Removes the ID from the secret store and the file; true when none remains.
    bool clear() const;

    // The fallback file.
    QString fileName() const;

private:
    Options m_options;
};

// The developer IDs to use, from the first source that has one: the environment variable, the
// file named by the caller (empty: none), the per-user store. An empty list means none is
// configured; the caller then runs against the demo service.
QStringList initDeveloperIds(const QString &idFileName, const DeveloperIdStore &store);
QStringList initDeveloperIds(const QString &idFileName = {});

// The access key of today's service, from the first source that has one: the environment variable, the
// file named by the caller (read like an ID file), the store (by default the per-user store's entry
// AccessKeyEntryName). Empty when none is configured.
QString initAccessKey(const QString &keyFileName, const DeveloperIdStore &store);
QString initAccessKey(const QString &keyFileName = {});

// The affiliate ID to use: the stored one, empty for the stored NoAffiliateIdMark, the program's own
// when nothing is stored.
QString affiliateIdFromStore(const DeveloperIdStore &store);
// Keeps the affiliate ID to use: the program's own removes the entry, an empty one keeps the mark.
bool storeAffiliateId(const DeveloperIdStore &store, const QString &id);
// The per-user store's affiliate entry.
DeveloperIdStore affiliateIdStore(DeveloperIdStore::Options options = {});

} // namespace Tomo::WebService

/*
 * Opens files for line and byte access and works out path parts and folder listings. File's open
 * methods use the system open call so errno can be mapped to OpenFile's error codes, then hand the
 * descriptor to a QFile owned by the returned OpenFile. Writers register the file's canonical path
 * in a process-wide set and OpenFile::close releases it, so a second writer to the same file is
 * refused until then. Text lines are read and written as Shift-JIS with CRLF endings. File
 * remembers the last non-empty name it was given, and its path helpers fall back to it.
 */
#include "file.h"

#include "sjis.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace Tomo::Util {

namespace {

// Files this process holds open for writing through OpenFile, by canonical path. The file system
// does not lock files, so a second writer is refused here, as the program expects.
QSet<QString> &filesOpenForWriting()
{
    // One set for the whole process, made on the first call; openWrite and openAppend add keys,
    // OpenFile::close removes them.
    static QSet<QString> files;
    return files;
}

// Both separator kinds count; lastIndexOf gives -1 for a missing one, so the result is -1 only
// when neither occurs. "a\\b/c" gives 3.
qsizetype lastSeparator(const QString &path)
{
    return std::max(path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'));
}

QString pathPart(const QString &path)
{
    const qsizetype separator = lastSeparator(path);
    // Without a separator the path part is empty; "/x" also gives an empty path, since the
    // separator is at index 0.
    return separator < 0 ? QString() : path.left(separator);
}

QString namePart(const QString &path)
{
    // With no separator, -1 + 1 is 0 and the whole string is the name.
    return path.mid(lastSeparator(path) + 1);
}

bool parentFolderExists(const QString &fileName)
{
    return QFileInfo(QFileInfo(fileName).absolutePath()).isDir();
}

int errorNumberFor(int error, const QString &fileName)
{
    switch (error) {
    case ENOENT:
        // Tells a missing file from a missing folder: "dir/new.txt" with dir present is
        // FileNotFound, otherwise PathNotFound.
        return parentFolderExists(fileName) ? OpenFile::FileNotFound : OpenFile::PathNotFound;
    case ENOTDIR:
        return OpenFile::PathNotFound;
    case EACCES:
    case EPERM:
        return OpenFile::PermissionDenied;
    default:
        // Everything else, such as EISDIR from openDescriptor or ELOOP from O_NOFOLLOW on a link,
        // becomes the generic access error.
        return OpenFile::PathFileAccess;
    }
}

QString errorText(int errorNumber, const QString &fileName)
{
    switch (errorNumber) {
    case OpenFile::FileAlreadyOpen:
        return fileName + u" は、既に開かれています。";
    case OpenFile::PathNotFound:
        return fileName + u" のパスが見つからないです。「書き込み時」";
    default:
        // Any other code, including FileNotFound and PermissionDenied, gets the generic text
        // carrying its number.
        return u"#System Error for Write " + fileName + u"!(" + QString::number(errorNumber) + u")";
    }
}

// Write empties an existing file, WriteKeep leaves its bytes and writes from the start, and Append
// writes at the end.
enum class OpenMode { Read, Write, WriteKeep, Append };

// Opens with the system call itself so that the failure's cause (errno) is known exactly.
// Returns the descriptor, or -1 with errno set.
int openDescriptor(const QString &fileName, OpenMode mode)
{
    // O_CLOEXEC keeps the descriptor out of child processes the program starts.
    int flags = O_CLOEXEC;
    switch (mode) {
    case OpenMode::Read:
        flags |= O_RDONLY;
        break;
    // A link at the file's name is never written through: it could lead out of the program's folders.
    case OpenMode::Write:
        flags |= O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW;
        break;
    case OpenMode::WriteKeep:
        flags |= O_WRONLY | O_CREAT | O_NOFOLLOW;
        break;
    case OpenMode::Append:
        flags |= O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW;
        break;
    }
    const QByteArray encoded = QFile::encodeName(fileName);
    // The 0666 mode only matters when the file is created and is further reduced by the process
    // umask.
    const int fd = ::open(encoded.constData(), flags, 0666);
    if (fd < 0) {
        return -1;
    }
    // A folder opens for reading on Linux but is no file to read.
    struct stat status
    {
    };
    // fstat checks the object actually opened, not whatever the name points to later; if fstat
    // itself fails the descriptor is returned unchecked.
    if (::fstat(fd, &status) == 0 && S_ISDIR(status.st_mode)) {
        ::close(fd);
        errno = EISDIR;
        return -1;
    }
    return fd;
}

// Hands the descriptor to a QFile that closes it.
std::unique_ptr<QFile> adopt(int fd, QIODevice::OpenMode mode)
{
    auto device = std::make_unique<QFile>();
    // On failure QFile has not taken the descriptor, so it is closed here and the caller gets
    // null.
    if (!device->open(fd, mode, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return nullptr;
    }
    return device;
}

} // namespace

// --- OpenFile -------------------------------------------------------------------------------------

OpenFile::OpenFile(std::unique_ptr<QFile> file, const QString &fileName, FileType type, const QString &writeKey)
    : m_file(std::move(file))
    , m_fileName(fileName)
    , m_writeKey(writeKey)
    , m_type(type)
{ }

OpenFile::~OpenFile()
{
    // Closing here releases the write key and flushes buffered bytes even when the caller never
    // closed; the result is dropped.
    close();
}

// The write key is taken out of the source so the source's later close cannot release a key the
// new object still holds.
OpenFile::OpenFile(OpenFile &&other) noexcept
    : m_file(std::move(other.m_file))
    , m_fileName(std::move(other.m_fileName))
    , m_writeKey(std::exchange(other.m_writeKey, QString()))
    , m_type(other.m_type)
    , m_error(other.m_error)
    , m_writeFailed(other.m_writeFailed)
{ }

OpenFile &OpenFile::operator=(OpenFile &&other) noexcept
{
    if (this != &other) {
        // This object's own file and key are released before it takes the other's.
        close();
        m_file = std::move(other.m_file);
        m_fileName = std::move(other.m_fileName);
        m_writeKey = std::exchange(other.m_writeKey, QString());
        m_type = other.m_type;
        m_error = other.m_error;
        m_writeFailed = other.m_writeFailed;
    }
    return *this;
}

OpenFile OpenFile::failed(int errorNumber, const QString &fileName)
{
    // A failed object has no QFile: isOpen is false, reads give nothing and writes return false.
    OpenFile file;
    file.m_error = errorNumber;
    file.m_fileName = fileName;
    return file;
}

QString OpenFile::errorMessage() const
{
    return m_error == NoError ? QString() : errorText(m_error, m_fileName);
}

bool OpenFile::isOpen() const
{
    return m_file != nullptr;
}

QString OpenFile::readLine()
{
    // Reading from a closed or failed file gives an empty string, like an empty line; atEnd tells
    // the two apart.
    if (!m_file) {
        return {};
    }
    // CP932 trail bytes are never CR or LF, so the line ends can be found byte by byte.
    QByteArray bytes;
    char c = 0;
    while (m_file->getChar(&c)) {
        // CR, LF and CRLF each end a line; the line break itself is not part of the result.
        if (c == '\n') {
            break;
        }
        if (c == '\r') {
            char next = 0;
            // peek leaves the next byte unread unless it is the LF of a CRLF pair.
            if (m_file->peek(&next, 1) == 1 && next == '\n') {
                m_file->getChar(&next);
            }
            break;
        }
        bytes.append(c);
    }
    return decodeSjis(bytes);
}

bool OpenFile::writeLine(QStringView text)
{
    // Goes through writeBytes so a short write marks the file failed for close.
    QByteArray bytes = encodeSjis(text, LineBreaks::Escape);
    bytes.append("\r\n");
    return writeBytes(bytes);
}

bool OpenFile::atEnd() const
{
    return !m_file || m_file->atEnd();
}

QByteArray OpenFile::readBytes(qint64 count)
{
    return m_file && count > 0 ? m_file->read(count) : QByteArray();
}

QByteArray OpenFile::readAll()
{
    return m_file ? m_file->readAll() : QByteArray();
}

bool OpenFile::writeBytes(QByteArrayView bytes)
{
    if (!m_file) {
        return false;
    }
    // A short write counts as failed, not just an error return.
    const bool written = m_file->write(bytes.data(), bytes.size()) == bytes.size();
    // Sticky: one failed write makes close report failure even if later writes succeed.
    m_writeFailed = m_writeFailed || !written;
    return written;
}

bool OpenFile::close()
{
    if (!m_file) {
        return false;
    }
    // The file is closed and its key released whether or not the flush or earlier writes failed;
    // only the result says so.
    bool ok = !m_writeFailed;
    if (m_file->isWritable()) {
        ok = m_file->flush() && ok;
    }
    m_file->close();
    m_file.reset();
    // Only files from openWrite and openAppend have a key; readers leave the set alone.
    if (!m_writeKey.isEmpty()) {
        filesOpenForWriting().remove(std::exchange(m_writeKey, QString()));
    }
    m_writeFailed = false;
    return ok;
}

// --- File: path parts -----------------------------------------------------------------------------

void File::take(const QString &fileName)
{
    // An empty argument keeps the remembered name, so name("d\\a.txt") followed by ext() gives
    // "txt".
    if (!fileName.isEmpty()) {
        m_full = fileName;
    }
}

QString File::path(const QString &fileName)
{
    take(fileName);
    return pathPart(m_full);
}

QString File::name(const QString &fileName)
{
    take(fileName);
    return namePart(m_full);
}

QString File::base(const QString &fileName)
{
    take(fileName);
    const QString name = namePart(m_full);
    // Only the last dot ends the base: "a.b.txt" gives "a.b"; a name without a dot is returned
    // whole.
    const qsizetype dot = name.lastIndexOf(u'.');
    return dot < 0 ? name : name.left(dot);
}

QString File::ext(const QString &fileName)
{
    take(fileName);
    const qsizetype dot = m_full.lastIndexOf(u'.');
    // The text after the last dot; empty when there is none.
    return dot < 0 ? QString() : m_full.mid(dot + 1);
}

QString File::pathBase(const QString &fileName)
{
    take(fileName);
    const qsizetype separator = lastSeparator(m_full);
    // Reuses the separator the path already has, so "d\\a.txt" gives "d\\a"; with no separator the
    // path part is empty and the result starts with '/'.
    const QChar joint = separator < 0 ? u'/' : m_full.at(separator);
    return path() + joint + base();
}

QString File::parentPath(const QString &fileName)
{
    take(fileName);
    return pathPart(m_full);
}

bool File::existence(const QString &fileName) const
{
    const QString path = pathOrFull(fileName);
    // An empty resolved path counts as absent without asking the file system.
    return !path.isEmpty() && QFileInfo::exists(path);
}

// --- File: opening --------------------------------------------------------------------------------

OpenFile File::openRead(const QString &fileName, FileType type, int skipLines) const
{
    const QString path = pathOrFull(fileName);
    const int fd = openDescriptor(path, OpenMode::Read);
    if (fd < 0) {
        // errno is read at once, before any other call can change it.
        return OpenFile::failed(errorNumberFor(errno, path), path);
    }
    auto device = adopt(fd, QIODevice::ReadOnly);
    if (!device) {
        return OpenFile::failed(OpenFile::PathFileAccess, path);
    }
    OpenFile file(std::move(device), path, type, QString());
    if (type == FileType::Text) {
        // Header lines are skipped only for text files, stopping early at the end of the file.
        for (int i = 0; i < skipLines && !file.atEnd(); ++i) {
            file.readLine();
        }
    }
    return file;
}

OpenFile File::openWrite(const QString &fileName, FileType type, bool deleteFirst) const
{
    const QString path = pathOrFull(fileName);
    // canonicalFilePath is empty for a file that does not exist yet, so a new file never matches
    // the set.
    const QString existing = QFileInfo(path).canonicalFilePath();
    // Checked before deleting: a file another writer holds must not be removed under it.
    if (!existing.isEmpty() && filesOpenForWriting().contains(existing)) {
        return OpenFile::failed(OpenFile::FileAlreadyOpen, path);
    }
    if (deleteFirst) {
        QFile::remove(path);
    }
    // A file that should have been deleted is emptied anyway when it could not be removed, so that
    // no old bytes stay behind the new contents.
    const OpenMode mode = type == FileType::Text || deleteFirst ? OpenMode::Write : OpenMode::WriteKeep;
    const int fd = openDescriptor(path, mode);
    if (fd < 0) {
        return OpenFile::failed(errorNumberFor(errno, path), path);
    }
    auto device = adopt(fd, QIODevice::WriteOnly);
    if (!device) {
        return OpenFile::failed(OpenFile::PathFileAccess, path);
    }
    // Computed again after the open, because a newly created file only now has a canonical path;
    // close removes this same key.
    const QString key = QFileInfo(path).canonicalFilePath();
    filesOpenForWriting().insert(key);
    return OpenFile(std::move(device), path, type, key);
}

OpenFile File::openAppend(const QString &fileName) const
{
    const QString path = pathOrFull(fileName);
    const QString existing = QFileInfo(path).canonicalFilePath();
    // The same refusal as openWrite; appending never deletes, so the check only guards the second
    // writer.
    if (!existing.isEmpty() && filesOpenForWriting().contains(existing)) {
        return OpenFile::failed(OpenFile::FileAlreadyOpen, path);
    }
    const int fd = openDescriptor(path, OpenMode::Append);
    if (fd < 0) {
        return OpenFile::failed(errorNumberFor(errno, path), path);
    }
    auto device = adopt(fd, QIODevice::WriteOnly | QIODevice::Append);
    if (!device) {
        return OpenFile::failed(OpenFile::PathFileAccess, path);
    }
    const QString key = QFileInfo(path).canonicalFilePath();
    filesOpenForWriting().insert(key);
    // Appended files are always treated as text.
    return OpenFile(std::move(device), path, FileType::Text, key);
}

// --- File: folders --------------------------------------------------------------------------------

QStringList File::makeFolder(const QString &folder) const
{
    // Returns the folders it created, topmost first: for "a/b/c" with only "a" present it gives
    // "a/b" then "a/b/c".
    if (folder.isEmpty()) {
        return {};
    }
    const QByteArray encoded = QFile::encodeName(folder);
    if (::mkdir(encoded.constData(), 0777) == 0) {
        return { folder };
    }
    // Only a missing folder above is worth another try; an existing folder is no error.
    if (errno != ENOENT) {
        // An existing folder fails with EEXIST and so returns an empty list, not an error.
        return {};
    }
    const QString parent = pathPart(folder);
    if (parent.isEmpty()) {
        // No separator left means no parent to create, which ends the recursion.
        return {};
    }
    QStringList made = makeFolder(parent);
    // Tried again once the parents exist; if it still fails only the parents made are reported.
    if (::mkdir(encoded.constData(), 0777) == 0) {
        made.append(folder);
    }
    return made;
}

QString madeFolderMessage(const QString &folder)
{
    return u"「 " + folder + u" 」フォルダを作成しました。";
}

QStringList File::getFileList(
    const QString &folder, const QString &pattern, int attr, bool withSubfolders, bool fullPaths) const
{
    // An empty folder stands for the root, as "" + "/" + pattern does.
    const QString prefix = folder.endsWith(u'/') ? folder : folder + u'/';
    const QDir dir(prefix);

    // Hidden and system entries are listed too; AttrFolders lists folders, any other attr lists
    // files.
    QDir::Filters filters = QDir::NoDotAndDotDot | QDir::Hidden | QDir::System;
    filters |= attr == AttrFolders ? QDir::Dirs : QDir::Files;
    QStringList nameFilters;
    // "*" and "*.*" mean every entry; as a QDir filter "*.*" would only match names containing a
    // dot.
    if (pattern != u"*" && pattern != u"*.*") {
        nameFilters.append(pattern);
    }
    QStringList result;
    for (const QString &name : dir.entryList(nameFilters, filters, QDir::Name)) {
        // Entries are sorted by name; fullPaths adds the folder prefix to each.
        result.append(fullPaths ? prefix + name : name);
    }

    if (withSubfolders) {
        const QStringList subfolders = dir.entryList(
            QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System | QDir::NoSymLinks, QDir::Name);
        for (const QString &subfolder : subfolders) {
            // Each subfolder's results follow this folder's own entries, depth first.
            result += getFileList(prefix + subfolder, pattern, attr, true, fullPaths);
        }
    }
    return result;
}

} // namespace Tomo::Util

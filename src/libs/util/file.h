#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <memory>

class QFile;

namespace Tomo::Util {

enum class FileType {
    Binary = 0, // raw bytes
    Text = 1, // lines of CP932 text ending in CR LF
};

// One open file. A default-constructed or failed object is not open (isOpen() false, errorNumber() and
// errorMessage() tell why an open failed); every operation on it does nothing and answers empty or false.
// The file is closed by close() or when the object goes away; the object can be moved, not copied.
class OpenFile final
{
public:
    // Error numbers of a failed open; they also appear in errorMessage().
    enum Error : int {
        NoError = 0,
        FileNotFound = 53, // the file is missing in an existing folder
        FileAlreadyOpen = 55, // this process already writes to the file
        PermissionDenied = 70, // EACCES, EPERM
        PathFileAccess = 75, // any other failure: a folder opened as a file, a read-only file system, ...
        PathNotFound = 76, // a folder of the path is missing (or is not a folder)
    };

    OpenFile() = default;
    ~OpenFile();
    OpenFile(OpenFile &&other) noexcept;
    OpenFile &operator=(OpenFile &&other) noexcept;
    OpenFile(const OpenFile &) = delete;
    OpenFile &operator=(const OpenFile &) = delete;

    bool isOpen() const;
    explicit operator bool() const { return isOpen(); }
    QString fileName() const { return m_fileName; }
    FileType type() const { return m_type; }
    int errorNumber() const { return m_error; }
    // The text that tells the user about a failed open, naming the file; empty when nothing failed.
    QString errorMessage() const;

    // Text lines. A line ends in CR LF, LF or a lone CR; the last line may have no line end.
    // CR and LF inside a written line are kept as character references, so the line stays one line
    // and reads back as it was written.
    QString readLine();
    bool writeLine(QStringView text);
    bool atEnd() const;

    // Raw bytes.
    QByteArray readBytes(qint64 count);
    QByteArray readAll();
    bool writeBytes(QByteArrayView bytes);

    // True when the file was open and everything written reached it.
    bool close();

private:
    friend class File;
    OpenFile(std::unique_ptr<QFile> file, const QString &fileName, FileType type, const QString &writeKey);
    static OpenFile failed(int errorNumber, const QString &fileName);

    std::unique_ptr<QFile> m_file;
    QString m_fileName;
    QString m_writeKey; // canonical path while this object holds the file open for writing
    FileType m_type = FileType::Binary;
    int m_error = NoError;
    bool m_writeFailed = false;
};

// The program's file and folder helper. It keeps a current full path (full()) and answers questions
// about its parts, opens files, creates folder chains and lists folders.
//
// Path parts accept "\" and "/" as separators; the last of either counts. Paths handed to the file
// system are used as they are, so on Linux callers pass "/" paths.
//
// A failed open asks nobody: it gives a file that is not open, whose errorNumber() and errorMessage() say
// what went wrong, and the caller decides whether and how to tell the user.
// Opening for writing or appending never follows a symbolic link at the file's own name (that open fails);
// writing with deleteFirst removes such a link and writes a file of its own.
class File final
{
public:
    File() = default;
    explicit File(const QString &full)
        : m_full(full)
    { }

    QString full() const { return m_full; }
    void setFull(const QString &full) { m_full = full; }

    // Each takes an optional file name; when it is not empty it is first stored as full().
    // The answer is computed from full(). For full() = 'C:\A\B\name.ext':
    QString path(const QString &fileName = {}); // 'C:\A\B'; empty without a separator
    QString name(const QString &fileName = {}); // 'name.ext'; the whole path without a separator
    QString base(const QString &fileName = {}); // 'name'; name() without its last "." and the rest
    QString ext(const QString &fileName = {}); // 'ext'; after the last "." of the whole path
    QString pathBase(const QString &fileName = {}); // 'C:\A\B\name'; joined with the path's own separator
    QString parentPath(const QString &fileName = {}); // 'C:\A\B'; like path()
    // True when the file or folder exists; uses fileName (not stored) or full(). An empty path gives false.
    bool existence(const QString &fileName = {}) const;

    // Opening. An empty file name means full().
    // Text reading skips the first skipLines lines (stopping at the end of the file).
    OpenFile openRead(const QString &fileName, FileType type, int skipLines = 0) const;
    // deleteFirst removes the file before opening it (a missing file is no error). Text mode creates
    // or empties the file; binary mode without deleteFirst writes from the start without shortening it.
    OpenFile openWrite(const QString &fileName, FileType type, bool deleteFirst) const;
    // Appends text lines, creating the file when it is missing.
    OpenFile openAppend(const QString &fileName) const;

    // Creates the folder and every missing folder above it. Never reports an error; an existing
    // folder is left alone. Returns the folders it created, outermost first (madeFolderMessage() is
    // the announcement of one).
    QStringList makeFolder(const QString &folder) const;

    // Entries of folder matching pattern, sorted by name: files (attr 0) or folders only (attr 16).
    // "*" and "*.*" match every name, other patterns are wildcard patterns matched without regard to
    // case. With withSubfolders the matches of every subfolder follow, subfolder by subfolder
    // (symbolic links to folders are listed but not entered). With fullPaths the entries are
    // folder + "/" + name. An empty list means nothing matched (or the folder does not exist).
    QStringList getFileList(
        const QString &folder, const QString &pattern, int attr, bool withSubfolders, bool fullPaths) const;

    static constexpr int AttrFiles = 0;
    static constexpr int AttrFolders = 16;

private:
    QString pathOrFull(const QString &fileName) const { return fileName.isEmpty() ? m_full : fileName; }
    void take(const QString &fileName);

    QString m_full;
};

// The announcement of a folder that makeFolder() created.
QString madeFolderMessage(const QString &folder);

} // namespace Tomo::Util

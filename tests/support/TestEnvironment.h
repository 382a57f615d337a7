#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <functional>

namespace horodial::test {

// Fixes what the tests depend on: French number formats, test-mode standard
// paths, a predictable time zone.
void initEnvironment();

// Fails the running test with a reason, in whichever framework runs it: each
// test main installs its framework's way of failing.
void failTest(const QString& why);
void setTestFailureHandler(std::function<void(const QString&)> handler);

// A temporary data folder whose path ends with "/". A file that cannot be
// written fails the test.
class TempDataDir {
  public:
    TempDataDir();
    QString path() const; // ends with "/"
    QString file(const QString& name) const { return path() + name; }
    QByteArray read(const QString& name) const;
    void write(const QString& name, const QByteArray& bytes) const;
    bool exists(const QString& name) const;

  private:
    QTemporaryDir m_dir;
};

// While it lives, files of this process cannot grow past the given size: writes
// beyond it fail as they do on a full disk, even for root.
class FileSizeLimit {
  public:
    explicit FileSizeLimit(long bytes);
    ~FileSizeLimit();
    FileSizeLimit(const FileSizeLimit&) = delete;
    FileSizeLimit& operator=(const FileSizeLimit&) = delete;

  private:
    unsigned long m_oldSoft;
};

// Bytes from a text of hexadecimal pairs ("00 00 80 3F").
QByteArray hex(const char* text);

} // namespace horodial::test

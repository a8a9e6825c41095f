/*
 * Packs whole files into one deflated archive through minizip. Each file is read into memory, then
 * its entry is opened, written and closed before the next one starts. The first failure ends the
 * loop, but the archive handle is still closed on the way out.
 */
#include "ZipWriter.h"

#include <QFile>
#include <QFileInfo>

#include <zip.h>

bool WriteZip(const QString &zipPath, const QStringList &files, QString *error)
{
    zipFile zf = zipOpen64(QFile::encodeName(zipPath).constData(), APPEND_STATUS_CREATE);
    if (!zf) {
        *error = zipPath + QStringLiteral(": cannot be created");
        return false;
    }
    bool ok = true;
    for (const QString &path : files) {
        QFile f(path);
        if (!f.open(QIODevice::ReadOnly)) {
            *error = path + QStringLiteral(": cannot be read");
            ok = false;
            break;
        }
        const QByteArray data = f.readAll();
        const QByteArray name = QFileInfo(path).fileName().toUtf8();
        // A fixed date: the same input gives the same archive.
        zip_fileinfo info{};
        info.tmz_date.tm_year = 2000;
        // The month stays zero from the initialiser, which minizip counts as January, so entries
        // are dated 1 January 2000.
        info.tmz_date.tm_mday = 1;
        if (zipOpenNewFileInZip64(zf, name.constData(), &info, nullptr, 0, nullptr, 0, nullptr, Z_DEFLATED,
                                  Z_DEFAULT_COMPRESSION, data.size() >= 0xffffffffLL) != ZIP_OK
            || zipWriteInFileInZip(zf, data.constData(), unsigned(data.size())) != ZIP_OK
            || zipCloseFileInZip(zf) != ZIP_OK) {
            *error = zipPath + QStringLiteral(": cannot write ") + QString::fromUtf8(name);
            ok = false;
            break;
        }
    }
    // Closing runs even after a failed entry; the ok test then keeps the earlier error text.
    if (zipClose(zf, nullptr) != ZIP_OK && ok) {
        *error = zipPath + QStringLiteral(": cannot be closed");
        ok = false;
    }
    return ok;
}

/*
 * Writes the entries one after another into a new archive with minizip, each from a single block
 * in memory. The first failure ends the loop, but the archive is still closed before the
 * incomplete file is removed.
 */
#include "ZipWriter.h"

#include <QFile>

#include <zip.h>
#include <zlib.h>

bool WriteZipArchive(const QString &zipPath, const QList<tZipEntry> &entries, QString *error)
{
    auto fail = [&](const QString &why) {
        if (error)
            *error = why;
        return false;
    };
    zipFile zip = zipOpen64(QFile::encodeName(zipPath).constData(), APPEND_STATUS_CREATE);
    if (!zip)
        return fail(QStringLiteral("cannot create %1").arg(zipPath));
    bool ok = true;
    for (const tZipEntry &e : entries) {
        zip_fileinfo info{};
        // A fixed date: the same input gives the same archive.
        info.tmz_date.tm_year = 2000;
        info.tmz_date.tm_mday = 1;
        // The mode belongs in the upper 16 bits: 0100644 is 0x81A4 and becomes 0x81A40000.
        info.external_fa = uLong(e.Options.UnixMode) << 16;
        const bool crypt = !e.Options.Password.isEmpty();
        // The encryption header goes out ahead of the data and takes its check value from the CRC,
        // so this must be known before the entry is opened.
        const uLong crc = crc32(0, reinterpret_cast<const Bytef *>(e.Data.constData()), uInt(e.Data.size()));
        // Version made by: Unix (3), so that readers look at the mode bits.
        const int rc = zipOpenNewFileInZip4_64(zip, e.Name.constData(), &info, nullptr, 0, nullptr, 0, nullptr,
                                               e.Options.Stored ? 0 : Z_DEFLATED, e.Options.Stored ? 0 : Z_DEFAULT_COMPRESSION,
                                               0, -MAX_WBITS, DEF_MEM_LEVEL, Z_DEFAULT_STRATEGY,
                                               crypt ? e.Options.Password.constData() : nullptr, crypt ? crc : 0,
                                               3 << 8 | 20, 0, e.Data.size() >= 0xffffffffLL);
        if (rc != ZIP_OK || zipWriteInFileInZip(zip, e.Data.constData(), unsigned(e.Data.size())) != ZIP_OK
            || zipCloseFileInZip(zip) != ZIP_OK) {
            ok = false;
            break;
        }
    }
    // Closing writes the central directory, by which readers find the entries, so a failure here
    // counts as well. It also releases the file before the removal below.
    if (zipClose(zip, nullptr) != ZIP_OK)
        ok = false;
    if (!ok) {
        QFile::remove(zipPath);
        return fail(QStringLiteral("cannot write %1").arg(zipPath));
    }
    return true;
}

#include "QtTranslations.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QTranslator>

#include <memory>

namespace {
std::unique_ptr<QTranslator> &Installed()
{
    static std::unique_ptr<QTranslator> translator;
    return translator;
}
} // namespace

bool FollowLanguageWithQt(const QString &lanSuffix)
{
    std::unique_ptr<QTranslator> &installed = Installed();
    if (installed) {
        QCoreApplication::removeTranslator(installed.get());
        installed.reset();
    }
    // The suffix is "_" and a language code; the code becomes part of a file name.
    const QString code = lanSuffix.startsWith(u'_') ? lanSuffix.mid(1).toLower() : QString();
    if (code.isEmpty() || code == u"en" || code.size() > 3)
        return true;
    for (const QChar c : code)
        if (c < u'a' || c > u'z')
            return true;
    const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    // "qt_xx" gathers the catalogues of every Qt module the language has.
    const QString file = folder + QStringLiteral("/qt_") + code + QStringLiteral(".qm");
    if (!QFileInfo::exists(file))
        return true;
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(file))
        return false;
    QCoreApplication::installTranslator(translator.get());
    installed = std::move(translator);
    return true;
}

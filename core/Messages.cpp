/*
 * Builds message texts from language keys and passes them to the one installed message service.
 * The service is held as a plain pointer that nothing here deletes. With none set, the show
 * functions do nothing, while the text builders still work.
 */
#include "Messages.h"
#include "BodyCodes.h"
#include "Ephemeris.h"
#include "EphemerisData.h"
#include "LangData.h"

static tMessageService *gService = nullptr;

void SetMessageService(tMessageService *service) { gService = service; }
tMessageService *MessageService() { return gService; }

void SimpleMessage(const QString &text)
{
    if (gService)
        gService->Show(tMsgKind::Information, text);
}

// Key "K" with count 2 gives the texts of "K*1" and "K*2"; a count below 1 gives "".
QString MultilineText(const QString &key, int count)
{
    QString text;
    for (int n = 1; n <= count; ++n) {
        text += GetTrans(key + u'*' + QString::number(n));
        if (n < count)
            text += QStringLiteral("\n\n");
    }
    return text;
}

void MultilineMessage(const QString &key, int count, tMsgKind kind)
{
    if (gService)
        gService->Show(kind, MultilineText(key, count));
}

QString NoBodyDataText(int code)
{
    const QString file = MissingDataFile(code);
    if (file.isEmpty())
        return QString();
    // The user's own folder comes first in the path list; the system folder is not theirs.
    const QString folder = EphemerisPath().section(u':', 0, 0);
    // One arg call fills the three places together, so a "%1" inside a path is not replaced again.
    return GetTrans(QStringLiteral("NoBodyData")).arg(GetPlanetName(code), file, folder);
}

#pragma once
// Message dialogs go through a replaceable service: the window installs one that
// shows QMessageBox (plain text); tests install a recorder.

#include <QString>

enum class tMsgKind { Warning, Error, Information, Confirmation, Custom };

class tMessageService
{
public:
    virtual ~tMessageService() = default;
    virtual void Show(tMsgKind kind, const QString &text) = 0;
};

// The service in force; nullptr shows nothing.
void SetMessageService(tMessageService *service);
tMessageService *MessageService();

// Shows the text as given (already translated) in an information dialog.
void SimpleMessage(const QString &text);
// Joins the paragraphs key*1 .. key*count with an empty line between them.
QString MultilineText(const QString &key, int count);
void MultilineMessage(const QString &key, int count, tMsgKind kind = tMsgKind::Information);

// Why a body has no position: the text "NoBodyData" with the body's name, the data file it
// needs and the ephemeris folder to put it in; "" when the folders hold its data.
QString NoBodyDataText(int code);

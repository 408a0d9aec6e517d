#pragma once
// Mail over libcurl: a message composed as MIME bytes (pure), and a client
// that hands such messages to one SMTP server. Only smtp:// is allowed,
// STARTTLS is required whenever a login is sent (peer verified; only the
// one host named as a plain relay may take it without), and the user
// and password go to libcurl as options, never inside an address. The
// password, and its base64 form, never reach a status line or error text.

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

namespace ktrm::net {

struct MailAttachment {
    QString fileName;
    QByteArray contentType;   // "text/plain; charset=windows-1252"
    QByteArray content;
};

struct MailMessage {
    QString fromName;
    QString fromAddress;
    QStringList to;           // bare addresses, already checked
    QString subject;
    QDateTime date;           // with its zone offset
    QString body;
    bool html = false;
    QList<MailAttachment> attachments;
};

// The message as it goes on the wire: CR LF lines, header values without
// control characters, names and subject RFC 2047 UTF-8 where not plain
// ASCII, a quoted display name, the UTF-8 body quoted-printable, attachments
// in multipart/mixed as base64, a locale-free Date and a unique Message-ID.
QByteArray composeMessage(const MailMessage &message);

// The RFC 5322 date: "Thu, 17 Dec 2026 11:00:50 -0300".
QByteArray mailDate(const QDateTime &when);

struct SmtpServer {
    QString host;             // a host name or address only
    int port = 25;
    QString user;             // empty: no authentication
    QString password;
    QString caFile;           // extra trusted certificates; empty: the system's
    int connectTimeout = 30;  // seconds, up to the end of authentication
    int messageTimeout = 120; // seconds per message, the whole conversation included
    QString plainHost;        // the one host that may get the login without TLS (a local relay); empty: none
};

struct SmtpResult {
    enum Status { Accepted, ConnectionFailed, MessageFailed };
    Status status = ConnectionFailed;
    QString error;       // libcurl's text
    QString lastReply;   // the server's last reply line
    bool accepted() const { return status == Accepted; }
    // The error and the server's reply together, for a message box.
    QString text() const;
};

// One status line per stage and per server reply ("->> MAIL FROM:<...>",
// "<<- 250 OK").
using SmtpStatus = std::function<void(const QString &line)>;

class SmtpClient {
public:
    explicit SmtpClient(SmtpServer server, SmtpStatus status = {});
    ~SmtpClient();
    SmtpClient(const SmtpClient &) = delete;
    SmtpClient &operator=(const SmtpClient &) = delete;

    // Refuses a host with "@", "/", blanks or controls before anything is sent.
    static bool validHost(const QString &host);

    // Sends one message; the connection stays open for the next one.
    SmtpResult send(const MailMessage &message);
    // Closes the connection.
    void close();
    // From any thread: the message under way stops within a second, as a
    // failure ("Cancelado"), the connection is dropped, and any later
    // message of this client fails the same way.
    void cancel();

private:
    struct State;
    std::unique_ptr<State> d;
};

// Sends on a thread of its own while the calling thread goes on handling its
// events (windows paint, timers fire, a "Cancelar" is heard), and returns
// when the message is through, refused, cancelled or out of time. The
// client's status lines arrive on that other thread.
SmtpResult sendInBackground(SmtpClient &client, const MailMessage &message);

}  // namespace ktrm::net

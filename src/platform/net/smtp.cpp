/*
 * Builds a MIME mail as bytes and delivers it over SMTP with libcurl. The helpers clean and encode
 * the parts, composeMessage joins them, and send hands the result to libcurl, whose callbacks work
 * on the client's one State: they feed the upload, log the dialogue with the password masked, and
 * watch the time bound and the cancel flag. The handle outlives a successful send, so the next
 * message can reuse the connection; a failed transfer closes it. Sending blocks, and
 * sendInBackground moves it to a thread while the caller's event loop keeps running.
 */
#include "smtp.h"

#include <QElapsedTimer>
#include <QEventLoop>
#include <QThread>
#include <QUuid>
#include <atomic>
#include <curl/curl.h>
#include <mutex>
#include <sys/socket.h>

namespace ktrm::net {

namespace {

void startCurl()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Typed names and subjects may carry line breaks: in a header they would
// start a header of their own.
QString withoutControls(const QString &text)
{
    QString out;
    out.reserve(text.size());
    // The category test also drops the controls from 0x80 to 0x9F, which the two number tests let
    // through. "Ana\r\nBcc: x" comes out as "AnaBcc: x", a single line.
    for (QChar c : text)
        if (c.unicode() >= 0x20 && c.unicode() != 0x7F && c.category() != QChar::Other_Control)
            out += c;
    return out;
}

bool isPlainAscii(const QString &text)
{
    for (QChar c : text)
        if (c.unicode() < 0x20 || c.unicode() > 0x7E)
            return false;
    return true;
}

// RFC 2047 "B" words of at most 75 characters, never splitting a UTF-8
// sequence; folded with CR LF and a blank between words.
QByteArray encodedWords(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    QByteArray out;
    qsizetype start = 0;
    while (start < utf8.size()) {
        // 45 bytes become 60 base64 characters, and with the 12 of "=?UTF-8?B?" and "?=" the word
        // has 72, within the 75 allowed.
        qsizetype end = qMin(start + 45, utf8.size());
        // Bytes of the form 10xxxxxx continue a character, so the cut moves back to its first
        // byte. With 44 ASCII letters and then "é" (C3 A9), the end goes from 45 to 44 and "é"
        // opens the next word.
        while (end < utf8.size() && end > start && (uchar(utf8[end]) & 0xC0) == 0x80)
            --end;
        if (!out.isEmpty())
            out += "\r\n ";
        out += "=?UTF-8?B?" + utf8.mid(start, end - start).toBase64() + "?=";
        start = end;
    }
    return out;
}

// A display name: a quoted string when it is plain ASCII ("(" and ")"
// would otherwise make a comment of it), encoded words when it is not.
QByteArray displayName(const QString &name)
{
    const QString clean = withoutControls(name);
    if (!isPlainAscii(clean) || clean.contains(QLatin1String("=?")))
        return encodedWords(clean);
    QByteArray out = "\"";
    for (QChar c : clean) {
        if (c == QLatin1Char('"') || c == QLatin1Char('\\'))
            out += '\\';
        out += char(c.unicode());
    }
    return out + '"';
}

// Sent as typed only when it can't be misread or altered on the way: blanks at either end might be
// trimmed, and 68 characters after "Subject: " make a line of 77, under the customary 78. Other
// subjects become encoded words.
QByteArray subjectValue(const QString &subject)
{
    const QString clean = withoutControls(subject);
    if (isPlainAscii(clean) && clean.size() <= 68 && !clean.contains(QLatin1String("=?"))
        && clean.trimmed() == clean)
        return clean.toLatin1();
    return encodedWords(clean);
}

// Takes the angle brackets off because send and the From header put their own around the address.
// With the controls gone too, a line break in it can't start a new header or SMTP command.
QByteArray bareAddress(const QString &address)
{
    QString clean = withoutControls(address);
    clean.remove(QLatin1Char('<')).remove(QLatin1Char('>'));
    return clean.trimmed().toUtf8();
}

QByteArray quotedPrintable(const QString &text)
{
    static const char hex[] = "0123456789ABCDEF";
    QString normal = text;
    // CR LF goes first; were lone CRs replaced before it, each CR LF would turn into two line
    // breaks.
    normal.replace(QLatin1String("\r\n"), QLatin1String("\n")).replace(QLatin1Char('\r'), QLatin1Char('\n'));
    QByteArray out;
    const QList<QByteArray> lines = normal.toUtf8().split('\n');
    for (qsizetype l = 0; l < lines.size(); ++l) {
        const QByteArray &line = lines[l];
        QByteArray current;
        for (qsizetype i = 0; i < line.size(); ++i) {
            const uchar b = uchar(line[i]);
            const bool last = i == line.size() - 1;
            QByteArray piece;
            // A blank stays as it is except at the end of a line, where mail servers may strip it;
            // there a space becomes "=20". "=" must be encoded because it opens every escape, and
            // "é" goes out as "=C3=A9".
            const bool literal = (b >= 33 && b <= 126 && b != '=') || ((b == ' ' || b == '\t') && !last);
            // A dot that starts a line could end the conversation on a server
            // that does not undo dot-stuffing; encoded, it is harmless.
            if (literal && !(b == '.' && current.isEmpty()))
                piece = QByteArray(1, char(b));
            else
                piece = QByteArray("=") + hex[b >> 4] + hex[b & 15];
            // 75 leaves room for the "=" that marks a soft break, so no line passes 76. A piece is
            // added whole, so an escape is never cut in two.
            if (current.size() + piece.size() > 75) {
                out += current + "=\r\n";
                current.clear();
                // The dot was judged while it stood mid-line, but the break has now put it first.
                if (piece == ".")
                    piece = "=2E";
            }
            current += piece;
        }
        out += current;
        if (l < lines.size() - 1)
            out += "\r\n";
    }
    return out;
}

QByteArray base64Lines(const QByteArray &data)
{
    const QByteArray all = data.toBase64();
    QByteArray out;
    for (qsizetype i = 0; i < all.size(); i += 76)
        out += all.mid(i, 76) + "\r\n";
    return out;
}

// Quotes and backslashes would end or alter the quoted value, and slashes could make a path of it.
// A name beyond ASCII uses the percent-encoded form with its charset: "ação.pdf" gives
// UTF-8''a%C3%A7%C3%A3o.pdf.
QByteArray fileNameParameter(const QString &name)
{
    QString clean = withoutControls(name);
    clean.remove(QLatin1Char('"')).remove(QLatin1Char('\\')).remove(QLatin1Char('/'));
    if (isPlainAscii(clean))
        return "filename=\"" + clean.toLatin1() + '"';
    return "filename*=UTF-8''" + clean.toUtf8().toPercentEncoding();
}

QByteArray header(const char *name, const QByteArray &value)
{
    return QByteArray(name) + ": " + value + "\r\n";
}

}  // namespace

// Day and month names are fixed in English, as the mail format asks, whatever the system's
// language. The offset is split by its absolute value so the sign appears once: -10800 seconds are
// -180 minutes and print as "-0300".
QByteArray mailDate(const QDateTime &when)
{
    static const char *const days[] = {"Mon", "Tue", "Wed", "Thu", "Fri", "Sat", "Sun"};
    static const char *const months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                         "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    const QDate d = when.date();
    const QTime t = when.time();
    const int offset = when.offsetFromUtc() / 60;
    const int abs = qAbs(offset);
    return QByteArray(days[d.dayOfWeek() - 1]) + ", " + QByteArray::number(d.day()) + ' ' + months[d.month() - 1]
           + ' ' + QByteArray::number(d.year()) + ' '
           + QString::asprintf("%02d:%02d:%02d %c%02d%02d", t.hour(), t.minute(), t.second(), offset < 0 ? '-' : '+',
                               abs / 60, abs % 60)
                 .toLatin1();
}

QByteArray composeMessage(const MailMessage &message)
{
    const QByteArray from = bareAddress(message.fromAddress);
    // Without an "@" lastIndexOf gives -1 and the whole text would pass as the domain, so the test
    // below looks for the "@" itself.
    QByteArray domain = from.mid(from.lastIndexOf('@') + 1);
    if (!from.contains('@') || domain.isEmpty())
        domain = "localhost";

    QByteArray to;
    for (const QString &address : message.to)
        to += (to.isEmpty() ? "" : ",\r\n ") + bareAddress(address);

    QByteArray out;
    out += header("From", message.fromName.trimmed().isEmpty() ? from
                                                               : displayName(message.fromName) + " <" + from + '>');
    out += header("To", to);
    out += header("Subject", subjectValue(message.subject));
    out += header("Date", mailDate(message.date.isValid() ? message.date : QDateTime::currentDateTime()));
    out += header("Message-ID", '<' + QUuid::createUuid().toString(QUuid::Id128).toLatin1() + '.'
                                    + QByteArray::number(QDateTime::currentMSecsSinceEpoch()) + '@' + domain + '>');
    out += header("MIME-Version", "1.0");

    const QByteArray bodyType = message.html ? "text/html; charset=UTF-8" : "text/plain; charset=UTF-8";
    const QByteArray body = quotedPrintable(message.body);
    if (message.attachments.isEmpty()) {
        out += header("Content-Type", bodyType);
        out += header("Content-Transfer-Encoding", "quoted-printable");
        return out + "\r\n" + body + "\r\n";
    }
    // "=_" can't occur in the encoded content: quoted-printable puts hex digits or a line break
    // after "=", and base64 has no "_". So neither the body nor a file's data can contain the
    // boundary.
    const QByteArray boundary = "=_ktrm_" + QUuid::createUuid().toString(QUuid::Id128).toLatin1();
    out += header("Content-Type", "multipart/mixed; boundary=\"" + boundary + '"');
    out += "\r\nThis is a multi-part message in MIME format.\r\n";
    out += "--" + boundary + "\r\n";
    out += header("Content-Type", bodyType);
    out += header("Content-Transfer-Encoding", "quoted-printable");
    out += "\r\n" + body + "\r\n";
    for (const MailAttachment &a : message.attachments) {
        out += "--" + boundary + "\r\n";
        out += header("Content-Type", a.contentType.isEmpty() ? QByteArray("application/octet-stream") : a.contentType);
        out += header("Content-Transfer-Encoding", "base64");
        out += header("Content-Disposition", "attachment; " + fileNameParameter(a.fileName));
        out += "\r\n" + base64Lines(a.content);
    }
    return out + "--" + boundary + "--\r\n";
}

QString SmtpResult::text() const
{
    if (lastReply.isEmpty() || error.contains(lastReply))
        return error;
    return error + QLatin1Char('\n') + lastReply;
}

struct SmtpClient::State {
    SmtpServer server;
    SmtpStatus status;
    CURL *curl = nullptr;
    char errorBuffer[CURL_ERROR_SIZE] = {};
    QByteArray user, password, caFile;
    QList<QByteArray> secrets;   // the password and its base64 forms
    // Set when MAIL goes out, the first command after the login; it decides whether a failure is
    // put down to the connection or to the message.
    bool pastAuthentication = false;
    QString lastReply;
    QByteArray upload;
    qsizetype uploaded = 0;
    std::atomic<bool> cancelled{false};
    bool timedOut = false;
    QElapsedTimer clock;   // since the message's send began
    curl_socket_t socket = CURL_SOCKET_BAD;

    QString masked(QString text) const
    {
        for (const QByteArray &s : secrets)
            text.replace(QString::fromUtf8(s), QStringLiteral("****"));
        return text;
    }

    void say(const QString &line)
    {
        if (status)
            status(masked(line));
    }

    // Sees commands and replies but not the message itself, as debug passes on only libcurl's
    // header data. One call may hold several lines, so each is handled alone.
    void dialogue(bool incoming, const char *data, size_t n)
    {
        const QString text = QString::fromUtf8(data, qsizetype(n));
        for (QString line : text.split(QLatin1Char('\n'))) {
            line = line.trimmed();
            if (line.isEmpty())
                continue;
            if (incoming) {
                // The answer to QUIT says nothing about what failed.
                if (!line.startsWith(QLatin1String("221")))
                    lastReply = masked(line);
                say(QStringLiteral("<<- ") + line);
                continue;
            }
            // Verbs whose lines may be logged in full, except AUTH, which shows just its mechanism
            // because a first answer can follow on the same line. A line with no known verb is
            // logged as "****".
            static const char *const verbs[] = {"EHLO", "HELO", "STARTTLS", "AUTH", "MAIL", "RCPT",
                                                "DATA", "QUIT", "RSET", "NOOP"};
            const QString verb = line.section(QLatin1Char(' '), 0, 0).toUpper();
            bool known = false;
            for (const char *v : verbs)
                known = known || verb == QLatin1String(v);
            if (verb == QLatin1String("MAIL"))
                pastAuthentication = true;
            // Anything else sent is an answer to the login's challenges.
            if (verb == QLatin1String("AUTH"))
                say(QStringLiteral("->> ") + line.section(QLatin1Char(' '), 0, 1));
            else
                say(QStringLiteral("->> ") + (known ? line : QStringLiteral("****")));
        }
    }

    static int debug(CURL *, curl_infotype type, char *data, size_t n, void *self)
    {
        auto *s = static_cast<State *>(self);
        if (type == CURLINFO_HEADER_IN)
            s->dialogue(true, data, n);
        else if (type == CURLINFO_HEADER_OUT)
            s->dialogue(false, data, n);
        return 0;
    }

    static int socketOpened(void *self, curl_socket_t socket, curlsocktype)
    {
        static_cast<State *>(self)->socket = socket;
        return CURL_SOCKOPT_OK;
    }

    // Called at least once a second, also while a reply is awaited. Past the
    // bound or on a cancel the socket is shut first: libcurl's goodbye
    // (QUIT, with a wait of its own) then fails at once instead of waiting.
    static int progress(void *self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        auto *s = static_cast<State *>(self);
        const bool late = s->clock.hasExpired(qint64(s->server.messageTimeout) * 1000);
        if (!late && !s->cancelled)
            return 0;
        // A cancel wins when both hold, so send reports it as cancelled and not as a time-out.
        s->timedOut = late && !s->cancelled;
        if (s->socket != CURL_SOCKET_BAD)
            ::shutdown(s->socket, SHUT_RDWR);
        return 1;
    }

    static size_t read(char *buffer, size_t size, size_t count, void *self)
    {
        auto *s = static_cast<State *>(self);
        // Never more than what is left: with 100 bytes to go and a buffer of 64, successive calls
        // give 64, 36 and 0, and 0 tells libcurl the data has ended.
        const qsizetype n = qMin(qsizetype(size * count), s->upload.size() - s->uploaded);
        memcpy(buffer, s->upload.constData() + s->uploaded, size_t(n));
        s->uploaded += n;
        return size_t(n);
    }
};

SmtpClient::SmtpClient(SmtpServer server, SmtpStatus status)
    : d(std::make_unique<State>())
{
    d->server = std::move(server);
    d->status = std::move(status);
    d->user = d->server.user.toUtf8();
    d->password = d->server.password.toUtf8();
    d->caFile = d->server.caFile.toLocal8Bit();
    // An empty password is left out, as replacing an empty text would put the mask between all
    // characters. The padded base64 stands before the unpadded: for "abcd", "YWJjZA==" has to go
    // before "YWJjZA" or its "==" would stay behind.
    if (!d->password.isEmpty()) {
        const QByteArray b64 = d->password.toBase64();
        d->secrets = {d->password, b64, d->password.toBase64(QByteArray::OmitTrailingEquals)};
    }
}

SmtpClient::~SmtpClient()
{
    close();
}

void SmtpClient::close()
{
    // libcurl may say QUIT during the cleanup and call back into State, so State must still exist
    // here.
    if (d->curl) {
        curl_easy_cleanup(d->curl);
        d->curl = nullptr;
    }
    d->socket = CURL_SOCKET_BAD;
}

void SmtpClient::cancel()
{
    d->cancelled = true;
}

bool SmtpClient::validHost(const QString &host)
{
    if (host.isEmpty())
        return false;
    for (QChar c : host)
        if (c.isSpace() || c.unicode() < 0x20 || c.unicode() == 0x7F || QStringLiteral("@/\\?#[]").contains(c))
            return false;
    return true;
}

SmtpResult SmtpClient::send(const MailMessage &message)
{
    SmtpResult result;
    if (!validHost(d->server.host) || d->server.port <= 0 || d->server.port > 65535) {
        result.error = d->server.host.isEmpty() ? QStringLiteral("Servidor SMTP não informado")
                                                : QStringLiteral("Servidor SMTP inválido: %1").arg(d->masked(d->server.host));
        return result;
    }
    // A handle left from an earlier success may still hold its connection, and libcurl can then
    // skip connecting and logging in. The options are set again for each message.
    const bool fresh = !d->curl;
    if (fresh) {
        startCurl();
        d->curl = curl_easy_init();
        d->say(QStringLiteral("Conectando a %1:%2").arg(d->server.host).arg(d->server.port));
    }
    CURL *c = d->curl;
    const QByteArray url = "smtp://" + d->server.host.toUtf8() + ':' + QByteArray::number(d->server.port);
    const QByteArray from = '<' + bareAddress(message.fromAddress) + '>';
    curl_slist *recipients = nullptr;
    for (const QString &to : message.to)
        recipients = curl_slist_append(recipients, ('<' + bareAddress(to) + '>').constData());

    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "smtp");
    // A login never crosses the wire in clear, except to the relay named for it.
    const bool plainAllowed = d->user.isEmpty()
                              || (!d->server.plainHost.isEmpty()
                                  && d->server.host.compare(d->server.plainHost.trimmed(), Qt::CaseInsensitive) == 0);
    // CURLUSESSL_ALL fails before the login when the server offers no TLS; CURLUSESSL_TRY goes on
    // in clear. Without a user there is no login to protect, so any host gets the second.
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(plainAllowed ? CURLUSESSL_TRY : CURLUSESSL_ALL));
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!d->caFile.isEmpty())
        curl_easy_setopt(c, CURLOPT_CAINFO, d->caFile.constData());
    if (!d->user.isEmpty()) {
        curl_easy_setopt(c, CURLOPT_USERNAME, d->user.constData());
        curl_easy_setopt(c, CURLOPT_PASSWORD, d->password.constData());
        curl_easy_setopt(c, CURLOPT_LOGIN_OPTIONS, "AUTH=LOGIN");
    }
    curl_easy_setopt(c, CURLOPT_MAIL_FROM, from.constData());
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, recipients);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, long(d->server.connectTimeout));
    // A margin over the bound the progress callback keeps, which also cuts the goodbye short.
    curl_easy_setopt(c, CURLOPT_TIMEOUT, long(d->server.messageTimeout) + 2);
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_SOCKOPTFUNCTION, &State::socketOpened);
    curl_easy_setopt(c, CURLOPT_SOCKOPTDATA, d.get());
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &State::progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, d.get());
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, d->errorBuffer);
    // Without verbose mode libcurl doesn't call the debug function, and the dialogue log,
    // lastReply and pastAuthentication would never be filled in.
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, &State::debug);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, d.get());
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &State::read);
    curl_easy_setopt(c, CURLOPT_READDATA, d.get());

    d->upload = composeMessage(message);
    // State is kept between sends, so what the last one left has to be cleared before the
    // transfer: a stale uploaded would skip the start of this message.
    d->uploaded = 0;
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(d->upload.size()));
    d->errorBuffer[0] = 0;
    d->pastAuthentication = false;
    d->lastReply.clear();
    d->timedOut = false;
    d->clock.start();
    d->say(QStringLiteral("Enviando mensagem"));
    const CURLcode code = curl_easy_perform(c);
    // libcurl keeps the list by pointer and the handle outlives it, so it is detached before it is
    // freed.
    curl_easy_setopt(c, CURLOPT_MAIL_RCPT, nullptr);
    curl_slist_free_all(recipients);

    result.lastReply = d->lastReply;
    if (code == CURLE_OK) {
        result.status = SmtpResult::Accepted;
        d->say(QStringLiteral("Mensagem aceita"));
        return result;
    }
    // A refused login ends before MAIL is sent and gives ConnectionFailed; a refused recipient
    // comes after it and gives MessageFailed.
    result.status = d->pastAuthentication ? SmtpResult::MessageFailed : SmtpResult::ConnectionFailed;
    if (code == CURLE_ABORTED_BY_CALLBACK)
        result.error = d->timedOut ? QStringLiteral("Tempo esgotado: %1 s").arg(d->server.messageTimeout)
                                   : QStringLiteral("Cancelado");
    else if (code == CURLE_USE_SSL_FAILED)
        result.error = QStringLiteral("O servidor SMTP não oferece conexão segura (TLS); a senha não foi enviada");
    else
        result.error = d->masked(QString::fromUtf8(curl_easy_strerror(code))
                                 + (d->errorBuffer[0] ? QStringLiteral(": ") + QString::fromUtf8(d->errorBuffer)
                                                      : QString()));
    d->say(QStringLiteral("Falha: ") + result.error);
    // A failed conversation may leave the connection half-way: start afresh.
    if (d->socket != CURL_SOCKET_BAD && code == CURLE_ABORTED_BY_CALLBACK)
        ::shutdown(d->socket, SHUT_RDWR);
    close();
    return result;
}

// Runs send on a thread and waits in a local event loop, so timers and repaints go on meanwhile.
// The client's status function is called on that thread, not the caller's.
SmtpResult sendInBackground(SmtpClient &client, const MailMessage &message)
{
    SmtpResult result;
    QEventLoop loop;
    std::unique_ptr<QThread> thread(QThread::create([&] { result = client.send(message); }));
    // Connected before the start so that even a quick finish is caught; the quit is queued to this
    // thread and takes effect once exec runs.
    QObject::connect(thread.get(), &QThread::finished, &loop, &QEventLoop::quit);
    thread->start();
    loop.exec();
    // The thread writes result through a captured reference, so it must be fully over before
    // result is read and the locals go out of scope.
    thread->wait();
    return result;
}

}  // namespace ktrm::net

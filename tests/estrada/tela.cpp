/*
 * Brings up a virtual X server with a window manager and types into it through the XTEST
 * extension. The constructor goes step by step (server, connection, extension, manager); the first
 * step that fails leaves its reason in falha_ and pronta_ false, and the other methods need the
 * open connection x_. digitar splits a string into keys and chords and hands each to tecla, which
 * sends the press and release events. The destructor closes the connection before it stops the two
 * processes.
 */
#include "tela.h"

#include <QElapsedTimer>
#include <QHash>
#include <QImage>
#include <QThread>

#include <csignal>
#include <sys/prctl.h>

#include <X11/XKBlib.h>
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace ktrm::estrada {

namespace {

enum Modificador : unsigned { Alt = 1, Ctrl = 2, Shift = 4 };

bool gerenciadorPresente(Display *x)
{
    // True asks for the atom only if it exists already, so None means that no client has named it
    // yet and no manager is there.
    const Atom verificacao = XInternAtom(x, "_NET_SUPPORTING_WM_CHECK", True);
    if (verificacao == None)
        return false;
    Atom tipo = None;
    int formato = 0;
    unsigned long n = 0, resto = 0;
    unsigned char *dados = nullptr;
    const int r = XGetWindowProperty(x, DefaultRootWindow(x), verificacao, 0, 1, False, XA_WINDOW, &tipo, &formato,
                                     &n, &resto, &dados);
    const bool ha = r == Success && n == 1;
    if (dados)
        XFree(dados);
    return ha;
}

}  // namespace

// The signal is set in the child between fork and exec, and survives exec. Linux sends it when the
// thread that started the process ends, so start() belongs on a thread that lasts as long as the
// test.
void morrerComOPai(QProcess &processo)
{
    processo.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
}

Tela::Tela()
{
    morrerComOPai(xvfb_);
    morrerComOPai(gerenciador_);
    // Xvfb picks a free display and says which on its standard output.
    xvfb_.setProcessChannelMode(QProcess::SeparateChannels);
    xvfb_.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                         QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                                         QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    if (!xvfb_.waitForStarted(10000)) {
        falha_ = QStringLiteral("Xvfb não partiu: ") + xvfb_.errorString();
        return;
    }
    QElapsedTimer relogio;
    relogio.start();
    QByteArray numero;
    // The number is complete only with its line break: one read may bring 9 and the next 9 and the
    // break, for display :99.
    while (!numero.contains('\n') && relogio.elapsed() < 20000) {
        xvfb_.waitForReadyRead(500);
        numero += xvfb_.readAllStandardOutput();
        if (xvfb_.state() != QProcess::Running)
            break;
    }
    if (!numero.contains('\n')) {
        falha_ = QStringLiteral("Xvfb não disse o display: ") + QString::fromLocal8Bit(xvfb_.readAllStandardError());
        return;
    }
    display_ = QLatin1Char(':') + QString::fromLatin1(numero.trimmed());
    x_ = XOpenDisplay(display_.toLatin1().constData());
    if (!x_) {
        falha_ = QStringLiteral("sem conexão com ") + display_;
        return;
    }
    int evento = 0, erro = 0, maior = 0, menor = 0;
    if (!XTestQueryExtension(x_, &evento, &erro, &maior, &menor)) {
        falha_ = QStringLiteral("o display não tem a extensão XTEST");
        return;
    }
    QProcessEnvironment ambiente = QProcessEnvironment::systemEnvironment();
    ambiente.insert(QStringLiteral("DISPLAY"), display_);
    gerenciador_.setProcessEnvironment(ambiente);
    gerenciador_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    gerenciador_.start(QStringLiteral("openbox"), {QStringLiteral("--sm-disable")});
    if (!gerenciador_.waitForStarted(10000)) {
        falha_ = QStringLiteral("openbox não partiu: ") + gerenciador_.errorString();
        return;
    }
    relogio.restart();
    while (!gerenciadorPresente(x_) && relogio.elapsed() < 20000)
        QThread::msleep(50);
    if (!gerenciadorPresente(x_)) {
        falha_ = QStringLiteral("openbox não assumiu o display");
        return;
    }
    pronta_ = true;
}

Tela::~Tela()
{
    if (x_)
        XCloseDisplay(x_);
    // The window manager is a client of Xvfb, so it is stopped first.
    for (QProcess *p : {&gerenciador_, &xvfb_})
        if (p->state() != QProcess::NotRunning) {
            p->terminate();
            if (!p->waitForFinished(5000)) {
                p->kill();
                p->waitForFinished(5000);
            }
        }
}

bool Tela::tecla(unsigned long simbolo, unsigned modificadores, int ritmoMs)
{
    const KeyCode codigo = XKeysymToKeycode(x_, simbolo);
    if (codigo == 0)
        return false;
    // Upper-case letters and the shifted signs need Shift on this keyboard.
    if (XkbKeycodeToKeysym(x_, codigo, 0, 0) != simbolo && XkbKeycodeToKeysym(x_, codigo, 0, 1) == simbolo)
        modificadores |= Shift;
    QList<KeyCode> presos;
    if (modificadores & Ctrl)
        presos << XKeysymToKeycode(x_, XK_Control_L);
    if (modificadores & Alt)
        presos << XKeysymToKeycode(x_, XK_Alt_L);
    if (modificadores & Shift)
        presos << XKeysymToKeycode(x_, XK_Shift_L);
    // Modifiers go down before the key and come up after it in reverse order; one left down would
    // change the keys that follow.
    for (KeyCode m : presos)
        XTestFakeKeyEvent(x_, m, True, CurrentTime);
    XTestFakeKeyEvent(x_, codigo, True, CurrentTime);
    XTestFakeKeyEvent(x_, codigo, False, CurrentTime);
    for (auto m = presos.crbegin(); m != presos.crend(); ++m)
        XTestFakeKeyEvent(x_, *m, False, CurrentTime);
    XFlush(x_);
    if (ritmoMs > 0)
        QThread::msleep(ritmoMs);
    return true;
}

QString Tela::digitar(const QString &teclas, int ritmoMs)
{
    for (qsizetype i = 0; i < teclas.size(); ++i) {
        const QChar c = teclas.at(i);
        if (c == QLatin1Char('{') && i + 1 < teclas.size() && teclas.at(i + 1) == QLatin1Char('{')) {
            if (!tecla('{', 0, ritmoMs))
                return QStringLiteral("{");
            ++i;
            continue;
        }
        if (c != QLatin1Char('{')) {
            // Keysyms of printable Latin-1 characters equal their codes, so they pass unchanged; a
            // character beyond 0xff is returned as not typed.
            if (c.unicode() > 0xff || !tecla(c == QLatin1Char('\n') ? XK_Return : c.unicode(), 0, ritmoMs))
                return QString(c);
            continue;
        }
        const qsizetype fim = teclas.indexOf(QLatin1Char('}'), i);
        if (fim < 0)
            return teclas.mid(i);
        QString nome = teclas.mid(i + 1, fim - i - 1);
        const QString inteira = teclas.mid(i, fim - i + 1);
        i = fim;
        unsigned modificadores = 0;
        // {C-S-Tab} loses C- and then S-, and leaves Tab with Ctrl and Shift. The size test stops
        // the cutting at names of two signs or fewer.
        while (nome.size() > 2 && nome.at(1) == QLatin1Char('-')) {
            const QChar m = nome.at(0);
            modificadores |= m == QLatin1Char('A') ? Alt : m == QLatin1Char('C') ? Ctrl : Shift;
            nome = nome.mid(2);
        }
        static const QHash<QString, QString> apelidos{{QStringLiteral("Enter"), QStringLiteral("Return")},
                                                      {QStringLiteral("Esc"), QStringLiteral("Escape")},
                                                      {QStringLiteral("Space"), QStringLiteral("space")}};
        unsigned long simbolo = XStringToKeysym(apelidos.value(nome, nome).toLatin1().constData());
        // X names signs by words, such as minus, so a lone sign that XStringToKeysym does not know
        // is taken by its code.
        if (simbolo == NoSymbol && nome.size() == 1)
            simbolo = nome.at(0).toLower().unicode();
        if (simbolo == NoSymbol || !tecla(simbolo, modificadores, ritmoMs))
            return inteira;
    }
    XFlush(x_);
    return {};
}

void Tela::sincronizar()
{
    // A round trip to the server only; the program may still have the keys in its queue, so
    // callers go on to wait for its state.
    XSync(x_, False);
}

unsigned long Tela::focoDoX()
{
    Window foco = None;
    int volta = 0;
    XGetInputFocus(x_, &foco, &volta);
    // PointerRoot means that the keys follow the pointer, so no single window has the focus.
    return foco == PointerRoot ? 0 : foco;
}

bool Tela::fotografar(const QString &arquivo)
{
    const Window raiz = DefaultRootWindow(x_);
    XWindowAttributes atributos;
    XGetWindowAttributes(x_, raiz, &atributos);
    XImage *imagem = XGetImage(x_, raiz, 0, 0, atributos.width, atributos.height, AllPlanes, ZPixmap);
    if (!imagem)
        return false;
    QImage foto(atributos.width, atributos.height, QImage::Format_RGB32);
    // The screen is 24 bits deep, so a pixel value already holds red, green and blue where QRgb
    // has them.
    for (int y = 0; y < atributos.height; ++y)
        for (int x = 0; x < atributos.width; ++x)
            foto.setPixel(x, y, static_cast<QRgb>(XGetPixel(imagem, x, y)));
    XDestroyImage(imagem);
    return foto.save(arquivo);
}

}  // namespace ktrm::estrada

#pragma once
// Lets another program (the updater) find the running main program and ask
// it to close: a local socket named after the main window's class in the
// user's runtime folder. A connection that succeeds means the program runs;
// the line "close" asks it to close.

#include <QObject>
#include <QString>
#include <chrono>

class QLocalServer;

namespace ktrm::files {

inline const QString NomeDoSocketPrincipal = QStringLiteral("TForm_Principal");
inline const QByteArray MensagemFechar = QByteArrayLiteral("close");

// Full path of the socket of `nome` in the user's runtime folder.
QString caminhoDoSocket(const QString &nome);

// The other side: safe to call from any thread, they block without an
// event loop.
// True when a program listening as `nome` answers.
bool instanciaExiste(const QString &nome);
// Sends it the line "close"; false when none answered.
bool pedirFechamento(const QString &nome);
// Waits until nothing answers as `nome`; false when one still does after
// `prazo`.
bool aguardarSaida(const QString &nome, std::chrono::milliseconds prazo);

class OuvinteLocal : public QObject {
    Q_OBJECT
public:
    explicit OuvinteLocal(const QString &nome, QObject *parent = nullptr);
    // False when the socket could not be had (another instance holds it).
    bool ouvindo() const;

Q_SIGNALS:
    void fecharPedido();

private:
    QLocalServer *servidor_;
};

}  // namespace ktrm::files

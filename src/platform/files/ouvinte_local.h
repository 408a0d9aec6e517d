#pragma once
// Lets another program (the updater) find the running main program and ask
// it to close: a local socket named after the main window's class in the
// user's runtime folder. A connection that succeeds means the program runs;
// the line "close" asks it to close.

#include <QObject>
#include <QString>

class QLocalServer;

namespace ktrm::files {

inline const QString NomeDoSocketPrincipal = QStringLiteral("TForm_Principal");
inline const QByteArray MensagemFechar = QByteArrayLiteral("close");

// Full path of the socket of `nome` in the user's runtime folder.
QString caminhoDoSocket(const QString &nome);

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

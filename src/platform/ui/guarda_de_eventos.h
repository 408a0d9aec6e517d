#pragma once
// The program's application object: no exception ever leaves an event
// handler, slot or event filter. A database error that a window did not
// handle itself (a lost connection, a server that stopped) is shown as the
// window's fixed message and the server's text, and the window stays open;
// the connection is opened again before the next transaction.

#include <QApplication>
#include <QString>

class QWidget;

namespace ktrm::ui {

class Dialogos;

// Shown when no window names its own message.
inline const QString MensagemDeFalhaPadrao = QStringLiteral("A operação não foi concluída.");

// The fixed message of a window (or any widget inside it) for errors it does not handle itself.
void definirMensagemDeFalha(QWidget *janela, const QString &mensagem);
// The nearest fixed message up the object's parents, else the standard one.
QString mensagemDeFalha(const QObject *objeto);

class AplicacaoProtegida : public QApplication {
    Q_OBJECT

public:
    AplicacaoProtegida(int &argc, char **argv);

    // Where the guard shows what went wrong; none: nothing is shown.
    void definirDialogos(Dialogos *dialogos) { dialogos_ = dialogos; }

    bool notify(QObject *receptor, QEvent *evento) override;

private:
    void mostrar(const QObject *receptor, const QString &texto);

    Dialogos *dialogos_ = nullptr;
    bool mostrando_ = false;
};

}  // namespace ktrm::ui

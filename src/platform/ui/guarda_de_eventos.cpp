#include "guarda_de_eventos.h"

#include "dialogos.h"
#include "platform/db/banco.h"

#include <QVariant>
#include <QWidget>

namespace ktrm::ui {

static const char *const propriedade = "ktrm_mensagemDeFalha";

void definirMensagemDeFalha(QWidget *janela, const QString &mensagem)
{
    janela->setProperty(propriedade, mensagem);
}

QString mensagemDeFalha(const QObject *objeto)
{
    for (const QObject *o = objeto; o; o = o->parent()) {
        const QVariant v = o->property(propriedade);
        if (v.isValid())
            return v.toString();
    }
    return MensagemDeFalhaPadrao;
}

AplicacaoProtegida::AplicacaoProtegida(int &argc, char **argv)
    : QApplication(argc, argv)
{
}

bool AplicacaoProtegida::notify(QObject *receptor, QEvent *evento)
{
    // An exception through Qt's event dispatch would end the program and
    // every open window with it.
    try {
        return QApplication::notify(receptor, evento);
    } catch (const db::ErroBanco &e) {
        mostrar(receptor, e.textoDoServidor());
    } catch (const std::exception &e) {
        mostrar(receptor, QString::fromUtf8(e.what()));
    } catch (...) {
        mostrar(receptor, {});
    }
    return false;
}

void AplicacaoProtegida::mostrar(const QObject *receptor, const QString &texto)
{
    // A failure while the message is up (a repaint of the broken window) is
    // the same failure: one message.
    if (!dialogos_ || mostrando_)
        return;
    mostrando_ = true;
    const QString mensagem = mensagemDeFalha(receptor);
    try {
        dialogos_->erro(db::TextoVerdadeiro(texto.isEmpty() ? mensagem : mensagem + QLatin1Char('\n') + texto));
    } catch (...) {
    }
    mostrando_ = false;
}

}  // namespace ktrm::ui

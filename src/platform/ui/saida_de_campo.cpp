#include "saida_de_campo.h"

#include "dialogos.h"
#include "mascara.h"
#include "navegador_de_teclas.h"

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QWidget>

namespace ktrm::ui {

namespace {
// Sets a flag for as long as it lives, and puts the old value back.
class Ocupado {
public:
    explicit Ocupado(bool &flag)
        : flag_(flag)
        , antes_(flag)
    {
        flag_ = true;
    }
    ~Ocupado() { flag_ = antes_; }

private:
    bool &flag_;
    bool antes_;
};
}  // namespace

SaidaDeCampo::SaidaDeCampo(QWidget &janela)
    : janela_(janela)
{
}

void SaidaDeCampo::aoSair(QWidget *campo, std::function<void()> acao)
{
    acoes_.insert(campo, std::move(acao));
    campo->installEventFilter(this);
}

void SaidaDeCampo::aoSairAlterado(QLineEdit *campo, std::function<void()> acao)
{
    pesquisados_.insert(campo, std::nullopt);
    aoSair(campo, [this, campo, acao = std::move(acao)] {
        const std::optional<QString> &ultimo = pesquisados_[campo];
        if (ultimo && *ultimo == campo->text())
            return;
        pesquisados_[campo] = campo->text();
        acao();
    });
}

void SaidaDeCampo::pesquisado(QLineEdit *campo)
{
    pesquisados_[campo] = campo->text();
}

void SaidaDeCampo::esquecer(QLineEdit *campo)
{
    pesquisados_[campo] = std::nullopt;
}

void SaidaDeCampo::aoSairData(QLineEdit *campo, Dialogos &dialogos)
{
    datas_.insert(campo, &dialogos);
    campo->installEventFilter(this);
}

bool SaidaDeCampo::dataValida(QLineEdit *campo, Dialogos &dialogos)
{
    if (!campo->isEnabled() || campo->isReadOnly() || dataDoCampo(*campo))
        return true;
    dialogos.erro(mensagemDeDataInvalida(*campo));
    focar(campo);
    return false;
}

void SaidaDeCampo::focar(QWidget *controle)
{
    const Ocupado ocupado(ocupado_);
    devolverFoco(controle);
}

bool SaidaDeCampo::eventFilter(QObject *objeto, QEvent *evento)
{
    if (evento->type() != QEvent::FocusOut || ocupado_ || focoMovidoPeloPrograma())
        return false;
    const auto acao = acoes_.constFind(objeto);
    const auto data = datas_.constFind(objeto);
    if (acao == acoes_.constEnd() && data == datas_.constEnd())
        return false;
    const Qt::FocusReason motivo = static_cast<QFocusEvent *>(evento)->reason();
    if (motivo == Qt::ActiveWindowFocusReason || motivo == Qt::PopupFocusReason)
        return false;
    // The focus already belongs to where it goes. Another window, or this
    // one closing, is not leaving the field for another of its controls. The
    // MDI frame takes the focus on a click anywhere in the window (on a
    // button that takes none, too): that is no leaving either, but Tab past
    // the last control reaches it on its way to the first one.
    if (QWidget *destino = QApplication::focusWidget(); !destino) {
        if (janela_.isVisible())
            return false;
    } else if (destino != objeto) {
        const bool tab = motivo == Qt::TabFocusReason || motivo == Qt::BacktabFocusReason;
        if (!janela_.isAncestorOf(destino) && !(tab && janela_.isVisible() && destino->isAncestorOf(&janela_)))
            return false;
    }
    if (auto *campo = qobject_cast<QWidget *>(objeto); campo && !campo->isEnabled())
        return false;
    // Going back from a field left empty checks nothing: a check that
    // refuses the empty value ("Veiculo não Localizado!") would otherwise
    // hold the operator in it. Going on still checks, and so do the
    // buttons that act on it. A search field searches as always.
    if (auto *campo = qobject_cast<QLineEdit *>(objeto);
        campo && motivo == Qt::BacktabFocusReason && !pesquisados_.contains(objeto) && campoVazio(*campo))
        return false;
    const Ocupado ocupado(ocupado_);
    if (data == datas_.constEnd() || dataValida(static_cast<QLineEdit *>(objeto), **data)) {
        if (acao != acoes_.constEnd())
            (*acao)();
    }
    // The handler put the focus back (a refusal): the field already had its
    // focus again, and this leaving is over. Let through, it would drop the
    // selection the refusal made for the next typing. Its window may not be
    // active yet (the message box just closed): the window's own focus says.
    auto *campo = static_cast<QWidget *>(objeto);
    return QApplication::focusWidget() == objeto || campo->window()->focusWidget() == campo;
}

}  // namespace ktrm::ui

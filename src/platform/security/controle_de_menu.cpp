/*
 * Keeps a set of menu actions in step with the rights of the user logged in. Actions are
 * registered and given handlers in either order, and `aplicar` then stores the login and its
 * rights and refreshes them all. A click goes through `executar`, which checks the right again
 * before it runs the handler. The rights are held from one `aplicar` to the next, so changed
 * rights need a new call to take effect.
 */
#include "controle_de_menu.h"

#include "platform/db/banco.h"
#include "platform/ui/dialogos.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

namespace ktrm::seguranca {

ControleDeMenu::ControleDeMenu(Seguranca &seguranca, ui::Dialogos &dialogos, QObject *parent)
    : QObject(parent)
    , seguranca_(seguranca)
    , dialogos_(dialogos)
{
}

// The connections are made on the first call only; a repeated call just changes `oculto`, so one
// click never runs the handler twice.
void ControleDeMenu::registrar(QAction *acao, bool oculto)
{
    if (!estados_.contains(acao)) {
        ordem_ << acao;
        connect(acao, &QAction::triggered, this, [this, acao] { executar(acao); });
        // The action is already being destroyed here, so its pointer serves only as a key and must
        // not be dereferenced.
        connect(acao, &QObject::destroyed, this, [this, acao] {
            estados_.remove(acao);
            ordem_.removeAll(acao);
        });
    }
    estados_[acao].oculto = oculto;
    atualizar(acao);
}

void ControleDeMenu::definirAcao(QAction *acao, std::function<void()> handler)
{
    // An action not yet registered enters as not hidden; one already registered keeps its
    // `oculto`.
    if (!estados_.contains(acao))
        registrar(acao);
    estados_[acao].handler = std::move(handler);
    atualizar(acao);
}

bool ControleDeMenu::temAcao(QAction *acao) const
{
    const auto it = estados_.find(acao);
    return it != estados_.end() && bool(it->handler);
}

namespace {

// A caption as the operator reads it: "&&" is an ampersand, a lone "&" marks
// the mnemonic.
QString semMnemonico(QString legenda)
{
    // The placeholder protects the doubled ampersand while the single ones are removed: "Contas &&
    // &Caixa" becomes "Contas & Caixa".
    legenda.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    legenda.remove(QLatin1Char('&'));
    return legenda.replace(QLatin1Char('\x01'), QLatin1Char('&'));
}

}  // namespace

QString ControleDeMenu::caminhoDoItem(const QAction *acao)
{
    QStringList legendas{semMnemonico(acao->text())};
    for (const QAction *a = acao; a;) {
        // A menu of the menu bar may also sit in the bar's overflow menu:
        // the bar ends the path.
        const QMenu *menu = nullptr;
        // All owners are looked at, even after a menu is found, because the menu bar may come
        // later in the list and must still end the path.
        bool naBarra = false;
        for (QObject *dono : a->associatedObjects()) {
            naBarra = naBarra || qobject_cast<QMenuBar *>(dono);
            if (!menu)
                menu = qobject_cast<QMenu *>(dono);
        }
        if (naBarra || !menu)
            break;
        legendas.prepend(semMnemonico(menu->title()));
        // A submenu's own action sits in its parent menu, so following it climbs one level per
        // turn.
        a = menu->menuAction();
    }
    return legendas.join(SeparadorDoCaminho);
}

void ControleDeMenu::gravarItens()
{
    QList<ItemDeMenu> itens;
    for (QAction *acao : ordem_)
        itens << ItemDeMenu{acao->objectName(), caminhoDoItem(acao)};
    seguranca_.registrarItens(itens);
}

void ControleDeMenu::aplicar(const QString &login)
{
    login_ = normalizarLogin(login);
    acesso_ = seguranca_.acesso(login_);
    for (QAction *acao : ordem_)
        atualizar(acao);
}

// Needs a registered action. Without the right, the item shows disabled, or disappears when
// `ocultar` is set; with the right but no handler, it shows disabled. `oculto` hides it in each of
// these cases.
void ControleDeMenu::atualizar(QAction *acao)
{
    const Estado &estado = estados_[acao];
    const bool permitido = !login_.isEmpty() && acesso_.permite(acao->objectName());
    acao->setEnabled(permitido && bool(estado.handler));
    acao->setVisible(!estado.oculto && (permitido || !acesso_.ocultar));
}

// Can be called without a click, so it cannot rely on the action being disabled.
void ControleDeMenu::executar(QAction *acao)
{
    const auto it = estados_.constFind(acao);
    if (it == estados_.constEnd() || !it->handler || login_.isEmpty() || !acesso_.permite(acao->objectName()))
        return;
    // The handler may log another user in: the use belongs to the one who clicked.
    const QString login = login_;
    const QString item = acao->objectName();
    // Copied because the handler may replace itself or destroy the action, which removes the entry
    // `it` points to.
    const auto handler = it->handler;
    try {
        // Decided before the handler runs, so the start time is asked of the server only when it
        // will be recorded.
        const bool auditar = seguranca_.auditando(login);
        const QDateTime inicio = auditar ? seguranca_.banco().dataHoraServidor() : QDateTime();
        handler();
        if (auditar)
            seguranca_.auditar(login, item, inicio, seguranca_.banco().dataHoraServidor());
    } catch (const db::ErroBanco &e) {
        dialogos_.erro(e.textoDoServidor());
    } catch (const ErroSeguranca &e) {
        dialogos_.aviso(e.texto());
    }
}

}  // namespace ktrm::seguranca

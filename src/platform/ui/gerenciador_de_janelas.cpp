#include "gerenciador_de_janelas.h"

#include "campos.h"

#include <QAbstractButton>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QShortcut>

namespace ktrm::ui {

GerenciadorDeJanelas::GerenciadorDeJanelas(QMdiArea *area, QObject *parent)
    : QObject(parent)
    , area_(area)
{
    auto *fechar = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F4), area_);
    fechar->setObjectName(QStringLiteral("AtalhoFecharJanela"));
    fechar->setContext(Qt::WidgetWithChildrenShortcut);
    connect(fechar, &QShortcut::activated, this, &GerenciadorDeJanelas::fecharAtiva);
    // The MDI frame's own menu carries the same keys (shown, never acting).
    connect(fechar, &QShortcut::activatedAmbiguously, this, &GerenciadorDeJanelas::fecharAtiva);
}

void GerenciadorDeJanelas::registrar(const QString &nome, Fabrica fabrica)
{
    fabricas_.insert(nome, std::move(fabrica));
    Q_EMIT registrou(nome);
}

QWidget *GerenciadorDeJanelas::abrir(const QString &nome, ModoDeAbertura modo)
{
    if (modo == ModoDeAbertura::Frente)
        for (QMdiSubWindow *moldura : area_->subWindowList())
            if (moldura->widget() && moldura->widget()->objectName() == nome)
                return mostrar(moldura->widget());

    const auto fabrica = fabricas_.constFind(nome);
    if (fabrica == fabricas_.constEnd())
        return nullptr;
    QWidget *janela = (*fabrica)();
    if (!janela)
        return nullptr;
    if (janela->objectName().isEmpty())
        janela->setObjectName(nome);
    janela->setAttribute(Qt::WA_DeleteOnClose);
    mostrarCamposInteiros(janela);
    // A window that chose its title-bar buttons (CustomizeWindowHint) gets
    // them on its MDI frame.
    const Qt::WindowFlags botoes = janela->windowFlags() & ~Qt::WindowType_Mask;
    QMdiSubWindow *moldura = area_->addSubWindow(
        janela, botoes.testFlag(Qt::CustomizeWindowHint) ? Qt::SubWindow | botoes : Qt::WindowFlags());
    moldura->setAttribute(Qt::WA_DeleteOnClose);
    // A window that closes itself (its "Sair" button) takes its MDI frame
    // with it; queued, so a frame already being deleted is left alone.
    connect(janela, &QObject::destroyed, moldura, &QWidget::close, Qt::QueuedConnection);
    return mostrar(janela);
}

QWidget *GerenciadorDeJanelas::mostrar(QWidget *janela)
{
    auto *moldura = qobject_cast<QMdiSubWindow *>(janela->parentWidget());
    QWidget *alvo = moldura ? static_cast<QWidget *>(moldura) : janela;
    alvo->showNormal();
    alvo->raise();
    if (moldura)
        area_->setActiveSubWindow(moldura);
    return janela;
}

QList<QWidget *> GerenciadorDeJanelas::abertas() const
{
    QList<QWidget *> lista;
    for (QMdiSubWindow *moldura : area_->subWindowList(QMdiArea::StackingOrder))
        if (moldura->widget())
            lista.prepend(moldura->widget());
    return lista;
}

namespace {

// The button the window itself leaves by, shown and enabled.
QAbstractButton *botaoDeSaida(QWidget *janela)
{
    for (QAbstractButton *b : janela->findChildren<QAbstractButton *>()) {
        QString texto = b->text();
        texto.remove(QLatin1Char('&'));
        if ((texto == QLatin1String("Sair") || texto == QLatin1String("Fechar")) && b->isVisible() && b->isEnabled())
            return b;
    }
    return nullptr;
}

}  // namespace

bool GerenciadorDeJanelas::fecharAtiva()
{
    QMdiSubWindow *moldura = area_->activeSubWindow();
    if (!moldura)
        return false;
    QPointer<QMdiSubWindow> guarda(moldura);
    if (QWidget *janela = moldura->widget())
        if (QAbstractButton *sair = botaoDeSaida(janela)) {
            sair->click();
            return !guarda || !guarda->widget() || !guarda->isVisible();
        }
    return moldura->close();
}

bool GerenciadorDeJanelas::fecharTodas()
{
    for (QMdiSubWindow *moldura : area_->subWindowList())
        if (!moldura->close())
            return false;
    return true;
}

}  // namespace ktrm::ui

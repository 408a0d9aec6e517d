/*
 * Shows one page of a street guide as a picture and moves to the page above, below, left or right
 * of it. MostrarMapa finds or creates the single window, fills in the searched street and passes
 * the page to AbrirPagina, which reads it into pagina_ and has CarregarImagem decode the picture.
 * The four direction buttons share vizinha, which replaces pagina_ only once the neighbour has
 * been read. The labels and the picture follow pagina_, so it must be set before CarregarImagem
 * runs.
 */
#include "mapa.h"

#include "platform/ui/dialogos.h"
#include "shell/sessao.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace ktrm {

namespace {

QString L(const char *texto) { return QString::fromUtf8(texto); }

// The window deletes itself on close (WA_DeleteOnClose), and QPointer turns null when that
// happens. A plain pointer would dangle here, and the next MostrarMapa would reuse a dead window
// instead of creating one.
QPointer<TForm_Mapa> &mapaDoPrograma()
{
    static QPointer<TForm_Mapa> mapa;
    return mapa;
}

QLabel *rotulo(QWidget *dono, const char *nome)
{
    auto *r = new QLabel(dono);
    r->setObjectName(QString::fromLatin1(nome));
    r->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return r;
}

}  // namespace

TForm_Mapa::TForm_Mapa(Sessao &sessao, QWidget *dono)
    : QWidget(dono, Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , sessao_(sessao)
{
    setObjectName(L("Form_Mapa"));
    setWindowTitle(L("Mapa Cartoplam"));
    setAttribute(Qt::WA_DeleteOnClose);

    auto *layout = new QVBoxLayout(this);
    auto *topo = new QGridLayout;
    DBText1 = rotulo(this, "DBText1");
    Label_Endereco = rotulo(this, "Label_Endereco");
    Label_Cordenadas = rotulo(this, "Label_Cordenadas");
    topo->addWidget(new QLabel(L("Página"), this), 0, 0);
    topo->addWidget(DBText1, 0, 1);
    topo->addWidget(new QLabel(L("Endreço Pesquisado"), this), 1, 0);
    topo->addWidget(Label_Endereco, 1, 1);
    topo->addWidget(new QLabel(L("Cordenadas"), this), 2, 0);
    topo->addWidget(Label_Cordenadas, 2, 1);
    topo->setColumnStretch(1, 1);
    layout->addLayout(topo);

    auto *botoes = new QHBoxLayout;
    const auto botao = [&](const char *nome, const QString &texto) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nome));
        botoes->addWidget(b);
        return b;
    };
    connect(botao("SpeedButton1", L("Cima")), &QPushButton::clicked, this, [this] { vizinha(&PaginaDoMapa::superior); });
    connect(botao("SpeedButton2", L("Baixo")), &QPushButton::clicked, this, [this] { vizinha(&PaginaDoMapa::inferior); });
    connect(botao("SpeedButton3", L("Esquerda")), &QPushButton::clicked, this,
            [this] { vizinha(&PaginaDoMapa::esquerda); });
    connect(botao("SpeedButton4", L("Direita")), &QPushButton::clicked, this,
            [this] { vizinha(&PaginaDoMapa::direita); });
    botoes->addStretch(1);
    // The window flags ask for a title without the system buttons, so this button is the visible
    // way to close the window.
    connect(botao("SpeedButton_Sair", L("&Fechar")), &QPushButton::clicked, this, &QWidget::close);
    layout->addLayout(botoes);

    // The scanned page at its own size, centred, with scroll bars when it is
    // larger than the window.
    rolagem_ = new QScrollArea(this);
    rolagem_->setObjectName(L("ScrollBox1"));
    rolagem_->setAlignment(Qt::AlignCenter);
    Imagem_Foto = new QLabel;
    Imagem_Foto->setObjectName(L("Imagem_Foto"));
    rolagem_->setWidget(Imagem_Foto);
    // The label keeps its own size instead of the viewport's, so each change of its picture must
    // be followed by adjustSize(), or the scroll range would stay that of the previous page.
    rolagem_->setWidgetResizable(false);
    layout->addWidget(rolagem_, 1);
    resize(800, 600);
}

TForm_Mapa *TForm_Mapa::aberto()
{
    return mapaDoPrograma().data();
}

TForm_Mapa *TForm_Mapa::MostrarMapa(Sessao &sessao, QWidget *janela, const QString &nome, const QString &localidade,
                                    const QString &bairro, const QString &pg)
{
    QPointer<TForm_Mapa> &mapa = mapaDoPrograma();
    if (!mapa)
        mapa = new TForm_Mapa(sessao, janela ? janela->window() : nullptr);
    mapa->Label_Endereco->setText((nome + QLatin1Char(' ') + bairro.trimmed() + QLatin1Char(' ') + localidade.trimmed())
                                      .trimmed());
    mapa->Label_Cordenadas->setText(pg.trimmed());
    mapa->show();
    mapa->raise();
    // Read last, with the window already shown and raised, so a message about a missing picture
    // comes up with the map on screen.
    mapa->AbrirPagina(PaginaDoPG(pg));
    return mapa;
}

bool TForm_Mapa::AbrirPagina(const QString &pagina)
{
    pagina_ = pagina.trimmed().isEmpty() ? std::nullopt : LerPaginaDoMapa(sessao_.banco(), pagina);
    DBText1->setText(pagina_ ? pagina_->pagina : QString());
    if (!pagina_) {
        Imagem_Foto->clear();
        Imagem_Foto->adjustSize();
        return false;
    }
    CarregarImagem();
    return true;
}

void TForm_Mapa::CarregarImagem()
{
    // Empty data and data that is not a JPEG both give a null image, so one test covers a page
    // without a picture and an unreadable one.
    const QImage imagem = pagina_ ? QImage::fromData(pagina_->imagem, "JPEG") : QImage();
    if (imagem.isNull()) {
        Imagem_Foto->clear();
        Imagem_Foto->adjustSize();
        sessao_.dialogos().mensagem(L("Produto sem Foto, Favor notificar o setor de Cadastro"));
        return;
    }
    Imagem_Foto->setPixmap(QPixmap::fromImage(imagem));
    Imagem_Foto->adjustSize();
}

bool TForm_Mapa::temImagem() const
{
    return !Imagem_Foto->pixmap().isNull();
}

// A neighbour the guide leaves empty, or one it does not have, changes nothing.
void TForm_Mapa::vizinha(QString PaginaDoMapa::*qual)
{
    if (!pagina_)
        return;
    // The member pointer picks the direction: &PaginaDoMapa::superior reads the page above. The
    // number is copied, so it does not depend on pagina_, which is replaced below.
    const QString destino = (*pagina_).*qual;
    if (destino.isEmpty())
        return;
    // Read into a local first: a neighbour that cannot be found leaves the current page, its
    // number and its picture as they are.
    auto lida = LerPaginaDoMapa(sessao_.banco(), destino);
    if (!lida)
        return;
    pagina_ = std::move(lida);
    DBText1->setText(pagina_->pagina);
    CarregarImagem();
}

}  // namespace ktrm

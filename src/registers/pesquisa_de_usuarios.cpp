/*
 * Runs employee searches and keeps the list, its count and its current row in step. A text search
 * starts when the search field is left, a company search when the picker is accepted; both build a
 * BuscaDeUsuarios and end in executar, which stores it in busca_, reads a new paged list and swaps
 * it into the grid. reabrir and definirOrdemDeSaida repeat the stored search, so busca_ must
 * describe what the grid shows. Owners follow the changes through listaMudou and linhaMudou.
 */
#include "pesquisa_de_usuarios.h"

#include "platform/db/banco.h"
#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/escolha.h"
#include "registers/usuario_empresa.h"
#include "shell/recusa.h"
#include "shell/sessao.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QScrollArea>
#include <QStyle>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace ktrm {

namespace {
QString L(const char *texto) { return QString::fromUtf8(texto); }

// Scrolls up and down only: as wide as the whole width of its fields and
// their labels (so the window opens that wide), never cutting a label on
// its left to show the end of a field.
class RolagemVertical final : public QScrollArea {
public:
    using QScrollArea::QScrollArea;

    // The horizontal bar is switched off, so the width has to be claimed here. The vertical bar is
    // counted in even while hidden: a form 400 wide with a 16 wide bar and no frame asks for 416.
    QSize minimumSizeHint() const override
    {
        QSize minimo = QScrollArea::minimumSizeHint();
        if (const QWidget *conteudo = widget()) {
            const int barra = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, this);
            minimo.setWidth(qMax(minimo.width(), conteudo->minimumSizeHint().width() + barra + 2 * frameWidth()));
        }
        return minimo;
    }
};
}  // namespace

QFormLayout *formularioRolavel(QWidget *pagina)
{
    // The page must not have a layout yet, since a widget takes only one. Callers add their rows
    // to the returned form layout, which belongs to the inner widget.
    auto *layout = new QVBoxLayout(pagina);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *rolagem = new RolagemVertical(pagina);
    rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    rolagem->setWidgetResizable(true);
    rolagem->setFrameShape(QFrame::NoFrame);
    auto *conteudo = new QWidget;
    rolagem->setWidget(conteudo);
    layout->addWidget(rolagem);
    // A field the focus goes to (Enter, Tab, a refusal) is scrolled into view.
    QObject::connect(qApp, &QApplication::focusChanged, rolagem, [rolagem, conteudo](QWidget *, QWidget *agora) {
        // The signal covers the whole application, and its new widget is null when focus leaves
        // it. Only focus inside this form may scroll it.
        if (agora && conteudo->isAncestorOf(agora))
            rolagem->ensureWidgetVisible(agora);
    });
    return new QFormLayout(conteudo);
}

// saida is kept by reference and used on later searches, so its owner must keep it alive as long
// as this widget.
PesquisaDeUsuarios::PesquisaDeUsuarios(Sessao &sessao, Opcoes opcoes, ui::SaidaDeCampo &saida, QWidget *parent)
    : QWidget(parent)
    , sessao_(sessao)
    , opcoes_(std::move(opcoes))
    , saida_(saida)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto *topo = new QHBoxLayout;
    ComboBox_Ordem = new QComboBox(this);
    ComboBox_Ordem->setObjectName(L("ComboBox_Ordem"));
    ComboBox_Ordem->addItems(opcoes_.criterios);
    topo->addWidget(new QLabel(L("Ordem"), this));
    topo->addWidget(ComboBox_Ordem);
    SpeedButton_Empresa = new QPushButton(L("Nova empresa"), this);
    SpeedButton_Empresa->setObjectName(L("SpeedButton_Empresa"));
    SpeedButton_Empresa->setVisible(false);
    topo->addWidget(SpeedButton_Empresa);
    topo->addStretch(1);
    RxCalcEdit_Usuarios = ui::campoDeTexto(this, "RxCalcEdit_Usuarios", true);
    RxCalcEdit_Usuarios->setAlignment(Qt::AlignRight);
    RxCalcEdit_Usuarios->setText(L("0"));
    topo->addWidget(new QLabel(L("Usuários"), this));
    topo->addWidget(RxCalcEdit_Usuarios);
    layout->addLayout(topo);
    auto *consulta = new QHBoxLayout;
    Edit_Consultar = ui::campoDeTexto(this, "Edit_Consultar");
    ui::emMaiusculas(Edit_Consultar);
    ui::limitarCaracteres(Edit_Consultar, 60);
    consulta->addWidget(new QLabel(L("Consultar"), this));
    consulta->addWidget(Edit_Consultar, 1);
    layout->addLayout(consulta);

    DBGrid1 = new QTableView(this);
    DBGrid1->setObjectName(opcoes_.nomeDaGrade);
    DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
    DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
    DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
    layout->addWidget(DBGrid1, 1);
    DBNavigator1 = new ui::Navegador(DBGrid1, this);
    DBNavigator1->setObjectName(L("DBNavigator1"));

    seletor_ = new TForm_UsuarioEmpresa(sessao_, this);
    saida_.aoSair(Edit_Consultar, [this] { Edit_ConsultarExit(); });
    // activated also fires when the same item is picked again, so choosing the company criterion
    // twice reopens the picker; currentIndexChanged would not.
    connect(ComboBox_Ordem, &QComboBox::activated, this, [this] { ComboBox_OrdemClick(); });
    connect(SpeedButton_Empresa, &QPushButton::clicked, this, [this] { SpeedButton_EmpresaClick(); });
    // Comes last because executar uses the grid and the navigator. Its listaMudou is emitted
    // before an owner can connect, so the owner must read the initial state itself.
    executar({});
}

PesquisaDeUsuarios::~PesquisaDeUsuarios() = default;

void PesquisaDeUsuarios::ComboBox_OrdemClick()
{
    // Compared by the text shown, so a caller's own criterion list must use the same constant for
    // the company entry.
    const bool porEmpresa = ComboBox_Ordem->currentText() == criterio_de_usuario::Empresa;
    Edit_Consultar->setVisible(!porEmpresa);
    SpeedButton_Empresa->setVisible(porEmpresa);
    if (porEmpresa)
        SpeedButton_EmpresaClick();
    else
        saida_.focar(Edit_Consultar);
}

void PesquisaDeUsuarios::Edit_ConsultarExit()
{
    RxCalcEdit_Usuarios->setText(L("0"));
    if (Edit_Consultar->text().trimmed().isEmpty())
        return;
    BuscaDeUsuarios busca;
    try {
        // A refusal ends the search before executar, leaving busca_ and the list as they were.
        busca = BuscaPorTexto(ComboBox_Ordem->currentText(), Edit_Consultar->text());
    } catch (const Recusa &r) {
        sessao_.dialogos().recusar(Edit_Consultar, r.mensagem(), ui::TipoDeCaixa::Erro);
        return;
    }
    // The field then shows the text the search really uses, which may differ from what was typed.
    Edit_Consultar->setText(busca.texto);
    saida_.pesquisado(Edit_Consultar);
    executar(busca);
    if (total() == 0) {
        sessao_.dialogos().recusar(Edit_Consultar, opcoes_.naoEncontrado);
    } else {
        saida_.focar(DBGrid1);
    }
}

// A cancelled picker leaves the list as it was and only counts it again.
void PesquisaDeUsuarios::SpeedButton_EmpresaClick()
{
    RxCalcEdit_Usuarios->setText(L("0"));
    if (seletor_->escolher() && !seletor_->empresa().isEmpty()) {
        // Set before executar, which emits listaMudou: a listener asking for empresaDaBusca() must
        // already get the new name.
        empresaDaBusca_ = seletor_->razaoSocial();
        executar(BuscaPorEmpresa(seletor_->empresa(), seletor_->opcao(), opcoes_.empresaPeloNome));
    }
    contar();
    saida_.focar(DBGrid1);
}

db::ConsultaPaginada PesquisaDeUsuarios::consulta() const
{
    return ConsultaDeUsuarios(sessao_.banco().dialeto(), busca_, opcoes_.ordemDeSaida);
}

void PesquisaDeUsuarios::executar(const BuscaDeUsuarios &busca, const QString &manter)
{
    // busca can be busca_ itself, as when reabrir calls. It is stored first because consulta()
    // builds the query from busca_.
    busca_ = busca;
    if (busca_.criterio != criterio_de_usuario::Empresa)
        empresaDaBusca_.clear();
    auto lista = std::make_unique<db::ModeloPaginado>(sessao_.banco(), consulta());
    lista->abrir();
    connect(lista.get(), &db::ModeloPaginado::falhou, this,
            [this](const QString &texto) { sessao_.dialogos().erro(texto); });
    DBGrid1->setModel(lista.get());
    ui::ajustarColunasAoConteudo(DBGrid1);
    lista_ = std::move(lista);
    // setModel gives the grid a new selection model, so this connection has to be made again for
    // each list. It also comes after lista_ is replaced, so a handler of linhaMudou reads values
    // from the new list.
    connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this] {
        DBNavigator1->atualizar();
        Q_EMIT linhaMudou();
    });
    int linha = lista_->rowCount() > 0 ? 0 : -1;
    if (!manter.isEmpty()) {
        // Searches for the employee to keep, fetching further pages as needed. With 50 rows
        // loaded, i = 50 triggers a fetch; the loop stops if nothing more can be fetched or the
        // fetch added no row. When the employee is not found, row 0 stays chosen, at the cost of
        // having read the whole list.
        for (int i = 0;; ++i) {
            if (i >= lista_->rowCount()) {
                if (!lista_->canFetchMore({}))
                    break;
                lista_->fetchMore({});
                if (i >= lista_->rowCount())
                    break;
            }
            if (lista_->valor(i, L("Usuario")).toString() == manter) {
                linha = i;
                break;
            }
        }
    }
    if (linha >= 0)
        DBGrid1->setCurrentIndex(lista_->index(linha, 0));
    contar();
    DBNavigator1->atualizar();
    Q_EMIT listaMudou();
}

void PesquisaDeUsuarios::contar()
{
    RxCalcEdit_Usuarios->setText(QString::number(total()));
}

void PesquisaDeUsuarios::reabrir(const QString &usuario)
{
    executar(busca_, usuario);
    // executar falls back to the first row when the employee is not listed, and this difference
    // reveals it. mostrarSo then replaces busca_, so a later reabrir repeats the single-employee
    // search.
    if (!usuario.isEmpty() && usuarioAtual() != usuario)
        mostrarSo(usuario);
}

void PesquisaDeUsuarios::mostrarSo(const QString &usuario)
{
    executar(BuscaDoUsuario(usuario), usuario);
}

void PesquisaDeUsuarios::definirOrdemDeSaida(const QString &ordem)
{
    opcoes_.ordemDeSaida = ordem;
    // Without a search to repeat, the order is only stored and takes effect in the next
    // consulta().
    if (busca_.vazia())
        return;
    executar(busca_, usuarioAtual());
}

int PesquisaDeUsuarios::total() const
{
    return lista_ ? lista_->total() : 0;
}

int PesquisaDeUsuarios::atual() const
{
    return ui::linhaAtual(DBGrid1);
}

void PesquisaDeUsuarios::irPara(int linha)
{
    // rowCount() covers only the pages fetched so far, so a row counted in total() but not yet
    // loaded is ignored.
    if (lista_ && linha >= 0 && linha < lista_->rowCount())
        DBGrid1->setCurrentIndex(lista_->index(linha, 0));
}

QString PesquisaDeUsuarios::usuarioAtual() const
{
    return valor(L("Usuario")).toString();
}

QVariant PesquisaDeUsuarios::valor(const QString &coluna) const
{
    return lista_ ? lista_->valor(atual(), coluna) : QVariant();
}

QString PesquisaDeUsuarios::empresaDaBusca() const
{
    return busca_.criterio == criterio_de_usuario::Empresa ? empresaDaBusca_ : QString();
}

}  // namespace ktrm

/*
 * Lets the operator pick a company and one of its active periods, and gives the issue windows
 * their grid, summary panel and run handling. Leaving the company field starts a lookup, which
 * ends in abrir or fechar; both refresh the period fields and then emit empresaMudou. The window
 * base class reads the chosen company and period from that selection. A run passes through
 * comecarGeracao, which checks and sets the busy flag, and then gerarFichas, which shows the
 * counts and builds the message. The busy flag also holds the window open.
 */
#include "selecao_da_empresa_da_ficha.h"

#include "emissao_de_fichas.h"
#include "platform/db/banco.h"
#include "platform/db/modelo_de_linhas.h"
#include "platform/ui/campos.h"
#include "platform/ui/dialogos.h"
#include "platform/ui/escolha.h"
#include "platform/ui/saida_de_campo.h"
#include "shell/recusa.h"
#include "shell/sessao.h"

#include <QAction>
#include <QCloseEvent>
#include <QMdiSubWindow>
#include <QFormLayout>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QTableView>
#include <QToolButton>

namespace ktrm {

namespace {
// Both the menu action and the lookup use this constant: the action puts it on the label and
// Edit_EmpresaExit compares the label with it. Changing one side alone would turn off the lookup
// by code.
const QString PorCodigo = QStringLiteral("Código da empresa");
}  // namespace

// The model goes back through the reference parameter because its rows are replaced later, while
// the view keeps the same model.
QTableView *GradeDeUsuariosAtivos(QWidget *janela, db::ModeloDeLinhas *&modelo)
{
    modelo = new db::ModeloDeLinhas(
        QList<db::ColunaDoModelo>{{QStringLiteral("Usuario"), QStringLiteral("Usuário")},
                                  {QStringLiteral("Registro")},
                                  {QStringLiteral("Nome")},
                                  {QStringLiteral("Pagina"), QStringLiteral("Página")},
                                  {QStringLiteral("QuantidadeDeFichas"), QStringLiteral("Fichas"), db::ColunaDoModelo::Numero}},
        janela);
    auto *grade = new QTableView(janela);
    grade->setObjectName(QStringLiteral("DBGrid_Usuario"));
    grade->setModel(modelo);
    grade->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    return grade;
}

// Builds the rows from top to bottom and returns pointers to the widgets, so the window can update
// them during a run. The object names are set by hand because the widgets are created in code.
PainelDaGeracao MontarPainelDaGeracao(QWidget *janela, QVBoxLayout *layout, const char *nomeDaBarra)
{
    const auto somenteLeitura = [janela](const char *nome) { return ui::campoDeTexto(janela, nome, true); };
    PainelDaGeracao p{};
    auto *total = new QHBoxLayout;
    p.Label_Usuarios = new QLabel(QStringLiteral("Total de Usuários"), janela);
    p.Label_Usuarios->setObjectName(QStringLiteral("Label_Usuarios"));
    p.RxCalcEdit_Usuarios = somenteLeitura("RxCalcEdit_Usuarios");
    p.RxCalcEdit_Usuarios->setToolTip(QStringLiteral("Usuários ativos"));
    total->addWidget(p.Label_Usuarios);
    total->addWidget(p.RxCalcEdit_Usuarios);
    total->addStretch(1);
    p.BitBtn_Ok = new QPushButton(QStringLiteral("Gerar Fichas"), janela);
    p.BitBtn_Ok->setObjectName(QStringLiteral("BitBtn_Ok"));
    p.BitBtn1 = new QPushButton(QStringLiteral("&Close"), janela);
    p.BitBtn1->setObjectName(QStringLiteral("BitBtn1"));
    total->addWidget(p.BitBtn_Ok);
    total->addWidget(p.BitBtn1);
    layout->addLayout(total);

    p.barra = new QProgressBar(janela);
    p.barra->setObjectName(QString::fromLatin1(nomeDaBarra));
    layout->addWidget(p.barra);
    p.Panel_Resumo = new QWidget(janela);
    p.Panel_Resumo->setObjectName(QStringLiteral("Panel_Resumo"));
    auto *resumo = new QFormLayout(p.Panel_Resumo);
    p.RxCalcEdit_FichasLancadas = somenteLeitura("RxCalcEdit_FichasLancadas");
    p.RxCalcEdit_FichasLancadas->setToolTip(QStringLiteral("Total de Fichas com lancamento efetuado"));
    p.RxCalcEdit_FichasRecusadas = somenteLeitura("RxCalcEdit_FichasRecusadas");
    p.RxCalcEdit_FichasRecusadas->setToolTip(QStringLiteral("Total de fichas não lançadas"));
    // addRow moves both fields under Panel_Resumo, although they were created on the window, so
    // hiding or showing the panel takes them along.
    resumo->addRow(QStringLiteral("Fichas lançadas"), p.RxCalcEdit_FichasLancadas);
    resumo->addRow(QStringLiteral("Fichas recusadas"), p.RxCalcEdit_FichasRecusadas);
    layout->addWidget(p.Panel_Resumo);
    // Without this call the panel would appear together with the window; comecarGeracao shows it
    // when a run starts.
    p.Panel_Resumo->hide();
    return p;
}

// The object is a child of the window and is destroyed with it. It keeps references to the session
// and to the field-exit helper, so both must outlive it.
SelecaoDaEmpresaDaFicha::SelecaoDaEmpresaDaFicha(Sessao &sessao, QWidget *janela, ui::SaidaDeCampo &saidaDeCampo,
                                                 QGridLayout *grade, const QString &legendaFantasia,
                                                 bool buscaPorCodigo)
    : QObject(janela)
    , sessao_(sessao)
    , janela_(janela)
    , saidaDeCampo_(saidaDeCampo)
    , legendaFantasia_(legendaFantasia)
    , buscaPorCodigo_(buscaPorCodigo)
{
    Label_Empresa = new QLabel(legendaFantasia, janela);
    Label_Empresa->setObjectName(QStringLiteral("Label_Empresa"));
    Edit_Empresa = ui::campoDeTexto(janela, "Edit_Empresa");
    ui::emMaiusculas(Edit_Empresa);
    Label_Empresa->setBuddy(Edit_Empresa);
    grade->addWidget(Label_Empresa, 0, 0);
    grade->addWidget(Edit_Empresa, 0, 1, 1, 3);
    // The caption of the label chooses how the company is looked up.
    janela->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (const auto &[nome, texto, legenda] :
         {std::tuple{"Acessoporcdigodaempresa1", "     Acesso por código da empresa", PorCodigo},
          std::tuple{"Acessopornomefantasia1", "     Acesso por nome fantasia", legendaFantasia}}) {
        auto *acao = new QAction(QString::fromUtf8(texto), janela);
        acao->setObjectName(QString::fromLatin1(nome));
        // The caption is captured by copy because the list it comes from is gone when the loop
        // ends. The action changes only the label; nothing is looked up until the field is left.
        connect(acao, &QAction::triggered, this, [this, legenda] { Label_Empresa->setText(legenda); });
        janela->addAction(acao);
    }
    const auto somenteLeitura = [janela](const char *nome) { return ui::campoDeTexto(janela, nome, true); };
    mesDeReferencia_ = somenteLeitura("DBEdit_MesDeReferencia");
    entregaInicial_ = somenteLeitura("DBEdit_DataEntregaInicial");
    entregaFinal_ = somenteLeitura("DBEdit_DataEntregaFinal");
    nomeDaCesta_ = somenteLeitura("DBEdit_NomeDaCesta");
    grade->addWidget(new QLabel(QStringLiteral("Mes referência"), janela), 1, 0);
    grade->addWidget(mesDeReferencia_, 1, 1);
    grade->addWidget(new QLabel(QStringLiteral("Período entrega"), janela), 2, 0);
    grade->addWidget(entregaInicial_, 2, 1);
    grade->addWidget(entregaFinal_, 2, 2);
    grade->addWidget(new QLabel(QStringLiteral("Nome da cesta"), janela), 3, 0);
    grade->addWidget(nomeDaCesta_, 3, 1, 1, 2);
    anterior_ = new QToolButton(janela);
    anterior_->setObjectName(QStringLiteral("DBNavigator1_Prior"));
    anterior_->setArrowType(Qt::LeftArrow);
    proximo_ = new QToolButton(janela);
    proximo_->setObjectName(QStringLiteral("DBNavigator1_Next"));
    proximo_->setArrowType(Qt::RightArrow);
    auto *navegador = new QHBoxLayout;
    navegador->addWidget(anterior_);
    navegador->addWidget(proximo_);
    grade->addLayout(navegador, 3, 3);

    saidaDeCampo_.aoSair(Edit_Empresa, [this] { Edit_EmpresaExit(); });
    // "Previous" moves up the list and "next" moves down, since the list opens at index 0. With
    // three periods, two clicks here go from 0 to 1 to 2, and a third does nothing because 2 + 1
    // is not below 3.
    connect(anterior_, &QToolButton::clicked, this, [this] {
        if (periodo_ + 1 < periodos_.size()) {
            ++periodo_;
            mostrarPeriodo();
        }
    });
    connect(proximo_, &QToolButton::clicked, this, [this] {
        if (periodo_ > 0) {
            --periodo_;
            mostrarPeriodo();
        }
    });
    // Runs last because it writes to the period fields and both buttons, which must exist by now.
    // With no company yet it blanks the fields and disables the buttons.
    mostrarPeriodo();
}

// Resolves the typed text to one company. Blank text changes nothing, no match closes the
// selection, one match is taken directly, and several go through the pick list.
void SelecaoDaEmpresaDaFicha::Edit_EmpresaExit()
{
    const QString texto = Edit_Empresa->text();
    if (texto.trimmed().isEmpty())
        return;
    // Both conditions are needed: where buscaPorCodigo_ is false, the code caption alone still
    // searches by trade name.
    const bool porCodigo = buscaPorCodigo_ && Label_Empresa->text() == PorCodigo;
    const QList<QVariantList> empresas = EmpresasDaFicha(sessao_.banco(), porCodigo, texto);
    if (empresas.isEmpty()) {
        sessao_.dialogos().mensagem(QStringLiteral("Empresa não encontrada"));
        // Emptying the field before focus returns to it means that leaving it again stops at the
        // blank test instead of repeating the message.
        Edit_Empresa->clear();
        fechar();
        saidaDeCampo_.focar(Edit_Empresa);
        return;
    }
    int escolhida = 0;
    if (empresas.size() > 1) {
        // The model is declared before the dialog so that it is destroyed after it; the dialog
        // holds a pointer to it.
        db::ModeloDeLinhas lista(QStringList{QStringLiteral("Empresa"), QStringLiteral("Fantasia"),
                                             QStringLiteral("RazaoSocial")});
        lista.definirLinhas(empresas);
        ui::Escolha escolha(QStringLiteral("Empresa"), janela_);
        escolha.setObjectName(QStringLiteral("Form_FichaCadastroAutomaticoEmpresa"));
        escolha.grade()->setObjectName(QStringLiteral("DBGrid_Empresa"));
        escolha.definirModelo(&lista);
        const std::optional<int> linha = escolha.escolherEntreResultados();
        // Giving up the pick list drops the earlier company as well, but the typed text stays in
        // the field.
        if (!linha) {
            fechar();
            return;
        }
        escolhida = *linha;
    }
    // Columns 0 and 1 of a result row are the company's code and trade name, as in the pick list's
    // headings.
    Edit_Empresa->setText(empresas.at(escolhida).at(1).toString());
    abrir(empresas.at(escolhida).at(0).toString());
}

// The company, its periods and the index are all replaced before the signal goes out, so a slot
// that calls empresa() or periodo() sees the new selection. Replacing the list also ends the life
// of any pointer periodo() returned earlier.
void SelecaoDaEmpresaDaFicha::abrir(const QString &codigo)
{
    empresa_ = codigo;
    periodos_ = PeriodosAtivos(sessao_.banco(), codigo);
    // Index -1 stands for no period, and periodo() then returns null; a company can therefore be
    // chosen and still have none.
    periodo_ = periodos_.isEmpty() ? -1 : 0;
    mostrarPeriodo();
    Q_EMIT empresaMudou();
}

void SelecaoDaEmpresaDaFicha::fechar()
{
    empresa_.clear();
    periodos_.clear();
    periodo_ = -1;
    mostrarPeriodo();
    Q_EMIT empresaMudou();
}

// Index -1 shows a default period in place of reading the list, which would be out of range.
void SelecaoDaEmpresaDaFicha::mostrarPeriodo()
{
    const PeriodoAtivo p = periodo_ >= 0 ? periodos_.at(periodo_) : PeriodoAtivo{};
    const auto data = [](const QDate &d) { return d.isValid() ? d.toString(QStringLiteral("dd/MM/yyyy")) : QString(); };
    mesDeReferencia_->setText(p.mesDeReferencia);
    entregaInicial_->setText(data(p.entregaInicial));
    entregaFinal_->setText(data(p.entregaFinal));
    nomeDaCesta_->setText(p.nomeDaCesta);
    // With no periods, -1 + 1 is 0 and not below a size of 0, so both buttons are off. With a
    // single period at index 0 they are off too.
    anterior_->setEnabled(periodo_ + 1 < periodos_.size());
    proximo_->setEnabled(periodo_ > 0);
}

// Members are initialized in the order of their declaration, not of this list. saidaDeCampo_ and
// acesso_ must stay declared before selecao_, whose constructor uses both.
JanelaDeFichasDaEmpresa::JanelaDeFichasDaEmpresa(Sessao &sessao, QWidget *parent, const QString &legendaFantasia,
                                                 bool buscaPorCodigo)
    : QWidget(parent)
    , sessao_(sessao)
    , saidaDeCampo_(*this)
    , layout_(new QVBoxLayout(this))
    , acesso_(new QGridLayout)
    , selecao_(new SelecaoDaEmpresaDaFicha(sessao_, this, saidaDeCampo_, acesso_, legendaFantasia, buscaPorCodigo))
{
}

// Must run before lerUsuarios, comecarGeracao or gerarFichas, which use the model, grid and panel
// created here. The close button goes through closeEvent, so a run in progress holds it back too.
void JanelaDeFichasDaEmpresa::montarGradeEPainel(const char *nomeDaBarra)
{
    grade_ = GradeDeUsuariosAtivos(this, usuarios_);
    layout_->addWidget(grade_, 1);
    painel_ = MontarPainelDaGeracao(this, layout_, nomeDaBarra);
    connect(painel_.BitBtn1, &QPushButton::clicked, this, &QWidget::close);
}

// The move applies only when the parent is an MDI frame; under another parent, or none, the window
// keeps its position. Focus goes to the company field each time the window is shown.
void JanelaDeFichasDaEmpresa::showEvent(QShowEvent *evento)
{
    QWidget::showEvent(evento);
    if (auto *moldura = qobject_cast<QMdiSubWindow *>(parentWidget()))
        moldura->move(45, 13);
    saidaDeCampo_.focar(selecao_->campo());
}

void JanelaDeFichasDaEmpresa::closeEvent(QCloseEvent *evento)
{
    // A run goes to its end: the window stays until it is over.
    if (ocupado_)
        evento->ignore();
    else
        QWidget::closeEvent(evento);
}

// With no company the grid is emptied without a query, so the employees of the previous one don't
// linger.
void JanelaDeFichasDaEmpresa::lerUsuarios()
{
    if (selecao_->empresa().isEmpty()) {
        usuarios_->definirLinhas({});
    } else {
        CarregarUsuariosAtivos(sessao_.banco(), selecao_->empresa(), *usuarios_);
        grade_->resizeColumnsToContents();
    }
}

// Returns false silently when no company is chosen or a run is under way, and with a message when
// there is no period. Nothing changes until all the tests pass.
bool JanelaDeFichasDaEmpresa::comecarGeracao()
{
    if (selecao_->empresa().isEmpty() || ocupado_)
        return false;
    if (!selecao_->periodo()) {
        sessao_.dialogos().mensagem(MensagemEmpresaSemPeriodoAtivo);
        return false;
    }
    // gerarFichas leaves this flag and the button as they are, so its caller has to restore both
    // before another run can start.
    ocupado_ = true;
    painel_.BitBtn_Ok->setEnabled(false);
    painel_.Panel_Resumo->show();
    painel_.RxCalcEdit_FichasLancadas->setText(QStringLiteral("0"));
    painel_.RxCalcEdit_FichasRecusadas->setText(QStringLiteral("0"));
    return true;
}

// An empty result means there is nothing to tell. If `gerar` throws, r keeps its default values
// and the message is the exception's own text.
QString JanelaDeFichasDaEmpresa::gerarFichas(const std::function<ResultadoDaGeracao()> &gerar)
{
    QString mensagem;
    ResultadoDaGeracao r;
    try {
        r = gerar();
    } catch (const Recusa &recusa) {
        mensagem = recusa.mensagem();
    } catch (const db::ErroBanco &e) {
        mensagem = e.textoDoServidor();
    }
    painel_.RxCalcEdit_FichasLancadas->setText(QString::number(r.lancadas));
    painel_.RxCalcEdit_FichasRecusadas->setText(QString::number(r.recusadas));
    // What committed stays, so a run that stopped or failed at its end says
    // how far it went.
    const QString contagem =
        QStringLiteral("Fichas lançadas: %1\nFichas recusadas: %2").arg(r.lancadas).arg(r.recusadas);
    // An interruption takes precedence over a failed confirmation. With 40 issued and 2 refused,
    // it puts its reason first and the counts below; a failed confirmation puts the counts first.
    if (!r.interrupcao.isEmpty())
        mensagem = QStringLiteral("Geração interrompida: ") + r.interrupcao + QLatin1Char('\n') + contagem;
    else if (!r.falhaDaConfirmacao.isEmpty())
        mensagem = contagem + QLatin1Char('\n') + r.falhaDaConfirmacao;
    // Stored after a failure too, so the result of an earlier run is not mistaken for this one's.
    ultimaGeracao_ = r;
    return mensagem;
}

}  // namespace ktrm

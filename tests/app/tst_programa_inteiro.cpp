// The whole program in one process, as the operator meets it: every item of
// the main menu and every toolbar button opened through the main window on
// one database full of business data, each window's main action run once and
// the window closed through its MDI frame. A per-folder test links only its
// own folder; this one links every window, so two types that share a name
// (or any other clash between folders) show here and nowhere else.

#include "app/janelas.h"
#include "app/menu_principal.h"
#include "app/principal.h"
#include "deliveries/baixa/baixa_da_relacao.h"
#include "deliveries/ocorrencias/ocorrencia_na_ficha.h"
#include "platform/db/banco.h"
#include "platform/files/extracao.h"
#include "platform/security/porta_de_login_roteirizada.h"
#include "platform/security/seguranca.h"
#include "shell/download_do_atualizador.h"
#include "support/caso_de_banco.h"
#include "support/servidor_smtp.h"

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QCheckBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPointer>
#include <QProgressDialog>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QtTest>
#include <array>

using namespace ktrm;

namespace {

// An exception that reaches the event loop fails the row it happened in;
// the program's own guard would show it as a message and carry on.
class AplicacaoDoTeste final : public QApplication {
public:
    using QApplication::QApplication;
    QStringList excecoes;

    bool notify(QObject *receptor, QEvent *evento) override
    {
        try {
            return QApplication::notify(receptor, evento);
        } catch (const std::exception &e) {
            registrar(receptor, QString::fromUtf8(e.what()));
        } catch (...) {
            registrar(receptor, QStringLiteral("exceção desconhecida"));
        }
        return false;
    }

private:
    void registrar(QObject *receptor, const QString &texto)
    {
        excecoes << QStringLiteral("%1: exceção em %2: %3")
                        .arg(QString::fromLatin1(QTest::currentDataTag()), receptor->objectName(), texto);
    }
};

AplicacaoDoTeste *aplicacao() { return static_cast<AplicacaoDoTeste *>(qApp); }

// A control that takes typing (a field, a list, a grid), inside the window
// and shown whole up to it or to the scroll area holding it.
bool campoEmVista(QWidget *janela, QWidget *foco)
{
    if (!foco || !janela->isAncestorOf(foco) || !foco->isVisible())
        return false;
    const bool campo = qobject_cast<QLineEdit *>(foco) || qobject_cast<QComboBox *>(foco)
                       || qobject_cast<QAbstractSpinBox *>(foco) || qobject_cast<QAbstractScrollArea *>(foco);
    if (!campo || qobject_cast<QScrollArea *>(foco))
        return false;
    for (QWidget *p = foco->parentWidget(); p && p != janela->parentWidget(); p = p->parentWidget())
        if (!p->rect().contains(QRect(foco->mapTo(p, QPoint(0, 0)), foco->size())))
            return false;
    return true;
}

// Every button of the window whose caption has a letter answers to an Alt
// letter of its own.
QStringList letrasRepetidasOuFaltando(QWidget *janela)
{
    QStringList falhas;
    QHash<QKeySequence, QString> letras;
    for (QAbstractButton *b : janela->findChildren<QAbstractButton *>()) {
        // Its pick lists are windows of their own.
        if ((!qobject_cast<QPushButton *>(b) && !qobject_cast<QToolButton *>(b)) || b->window() != janela->window())
            continue;
        const QString texto = b->text();
        if (!std::any_of(texto.cbegin(), texto.cend(), [](QChar c) { return c.isLetterOrNumber(); }))
            continue;
        if (b->shortcut().isEmpty())
            falhas << QStringLiteral("%1: \"%2\" sem letra").arg(janela->objectName(), texto);
        else if (letras.contains(b->shortcut()))
            falhas << QStringLiteral("%1: \"%2\" e \"%3\" com %4")
                          .arg(janela->objectName(), letras.value(b->shortcut()), texto, b->shortcut().toString());
        else
            letras.insert(b->shortcut(), texto);
    }
    return falhas;
}

// What the operator cannot reach or read in a window just opened in the
// main window's area: an enabled field or button outside the part of the
// area it shows (unless a scroll area holds it), and a text column of a
// filled grid narrower than its text, up to the width the grid shows.
QStringList foraDaVista(QWidget *janela, QMdiArea *area)
{
    QStringList falhas;
    for (QWidget *w : janela->findChildren<QWidget *>()) {
        const bool controle = qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w)
                              || qobject_cast<QAbstractSpinBox *>(w) || qobject_cast<QAbstractButton *>(w)
                              || qobject_cast<QTableView *>(w);
        if (!controle || !w->isVisibleTo(janela) || !w->isEnabled() || w->objectName().isEmpty())
            continue;
        // Shown whole by every widget it lies in, up to the area; a scroll
        // area on the way can bring it into view.
        bool cortado = false;
        for (QWidget *p = w->parentWidget(); p; p = p->parentWidget()) {
            auto *rolagem = qobject_cast<QAbstractScrollArea *>(p->parentWidget());
            if (p != area->viewport() && rolagem && rolagem->viewport() == p)
                break;
            cortado = !p->rect().contains(QRect(w->mapTo(p, QPoint(0, 0)), w->size()));
            if (cortado || p == area->viewport())
                break;
        }
        if (cortado) {
            const QRect onde(w->mapTo(area->viewport(), QPoint(0, 0)), w->size());
            falhas << QStringLiteral("%1 fora da vista (%2,%3 %4x%5)")
                          .arg(w->objectName())
                          .arg(onde.x())
                          .arg(onde.y())
                          .arg(onde.width())
                          .arg(onde.height());
        }
    }
    for (QTableView *grade : janela->findChildren<QTableView *>()) {
        if (!grade->isVisibleTo(janela) || !grade->model() || grade->model()->rowCount() == 0)
            continue;
        const int limite = grade->viewport()->width();
        for (int c = 0; c < grade->model()->columnCount(); ++c) {
            if (grade->isColumnHidden(c) || grade->model()->index(0, c).data().typeId() != QMetaType::QString)
                continue;
            const int precisa = qMax(static_cast<QAbstractItemView *>(grade)->sizeHintForColumn(c), grade->horizontalHeader()->sectionSizeHint(c));
            if (grade->columnWidth(c) + 2 < qMin(precisa, limite))
                falhas << QStringLiteral("%1: coluna \"%2\" com %3 de %4")
                              .arg(grade->objectName(), grade->model()->headerData(c, Qt::Horizontal).toString())
                              .arg(grade->columnWidth(c))
                              .arg(precisa);
        }
    }
    return falhas;
}

// Where a control stands in its window as laid out, whatever its scroll
// areas show now.
QRect naTela(QWidget *janela, QWidget *w)
{
    QPoint p = w->mapTo(janela, QPoint(0, 0));
    for (QWidget *pai = w->parentWidget(); pai && pai != janela; pai = pai->parentWidget())
        if (auto *rolagem = qobject_cast<QAbstractScrollArea *>(pai))
            p += QPoint(rolagem->horizontalScrollBar()->value(), rolagem->verticalScrollBar()->value());
    return QRect(p, w->size());
}

// A control Tab stops at, shown and enabled (display fields are passed
// over); with `campo`, only one the operator types in or ticks, which the
// Tab path must reach.
bool paradaDoTab(QWidget *janela, QWidget *w, bool campo)
{
    if (!w->isVisible() || !w->isEnabled() || !(w->focusPolicy() & Qt::TabFocus) || !janela->isAncestorOf(w))
        return false;
    // The line edit of a combo or a spin box is its owner's.
    if (QWidget *pai = w->parentWidget(); pai && (qobject_cast<QComboBox *>(pai) || qobject_cast<QAbstractSpinBox *>(pai)))
        return false;
    if (auto *edit = qobject_cast<QLineEdit *>(w))
        return !edit->isReadOnly();
    if (auto *spin = qobject_cast<QAbstractSpinBox *>(w))
        return !spin->isReadOnly();
    return !campo || qobject_cast<QComboBox *>(w) || qobject_cast<QCheckBox *>(w) || qobject_cast<QPlainTextEdit *>(w)
           || qobject_cast<QTextEdit *>(w);
}

// The line edit of a combo or a spin box stands for its owner.
QWidget *dono(QWidget *w)
{
    QWidget *pai = w ? w->parentWidget() : nullptr;
    return pai && (qobject_cast<QComboBox *>(pai) || qobject_cast<QAbstractSpinBox *>(pai)) ? pai : w;
}

QString textoDe(QWidget *w)
{
    if (auto *memo = qobject_cast<QPlainTextEdit *>(w))
        return memo->toPlainText();
    if (auto *texto = qobject_cast<QTextEdit *>(w))
        return texto->toPlainText();
    return {};
}

QString nomeDe(QWidget *w)
{
    return w ? (w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName())
             : QStringLiteral("nada");
}

// What a row does in its window besides opening and closing it.
struct Roteiro {
    QString botao;             // objectName of the button of the main action; "alt:X" the Alt letter X; empty: none
    QStringList campos;        // before it, in order: "objectName=text" typed ("\r" Enter, "\t" Tab), or a button clicked
    QStringList respostas;     // the dialogs' answers: "sim", "nao", "cancelar", or a text
    QStringList porta;         // the login dialogs': "login:user:password", "troca:old:new"
    int impressoes = 0;        // print setup dialogs confirmed
    QString modal;             // objectName of the modal window the action opens, closed as the operator would
    QStringList mensagens;     // every text the dialogs show, in order
};

const QString Admin = QStringLiteral("ADMIN");
const QString Senha = QStringLiteral("x");

QHash<QString, Roteiro> roteiros()
{
    const QStringList todas{QStringLiteral("ComboBox_Empresa=T")};
    const Roteiro relatorio{QStringLiteral("BitBtn_Imprimir"), todas, {}, {}, 1};
    const auto s = [](const char *t) { return QString::fromUtf8(t); };
    // A search typed into a field and left with Enter.
    const auto busca = [&](const char *campo, const char *texto, QStringList mensagens = {}) {
        return Roteiro{.campos = {s(campo) + QLatin1Char('=') + s(texto) + QLatin1Char('\r')}, .mensagens = mensagens};
    };
    return {
        {s("Usurios1"), busca("Edit_Consultar", "FUNCIONARIO")},
        {s("Supervisores1"), busca("Edit_Consultar", "1")},
        {s("Vendedores1"), busca("Edit_Consultar", "1")},
        // The register prints straight to its preview.
        {s("Empresas"), {s("SpeedButton_Imprimir"), {}, {}, {}, 0, s("QPrintPreviewDialog")}},
        // The vehicle register keeps a print button that prints nothing.
        {s("Veiculo"), busca("Edit_Consultar", "KTR-0001")},
        {s("ConsultaEndereoCartoplam1"), busca("Edit_Consulta", "AVENIDA PAULISTA")},
        // "Endereços (Banco de Dados dos Correios)" asks the postal service over
        // the network: opened and closed only.
        {s("Ocorrencias"), busca("Edit_Consultar", "1")},
        {s("UsuriosCompleto1"), {s("SpeedButton_Imprimir"), {s("Edit_Consultar=FUNCIONARIO\r")}, {s("nao")}, {}, 1, {}, {s("Deseja Abrir em Excel? ")}}},
        {s("AcertarNumerao1"), {.mensagens = {texto::NumeracaoCorrigida}}},
        {s("Fichas1"), {s("SpeedButton_Gravar"), {s("SpeedButton_Novo"), s("Edit_Empresa=EMPRESA 00001\r"), s("Edit_Usuario=1\r")}}},
        {s("Lancamentodefichasautomtica"), {s("BitBtn_Ok"), {s("Edit_Empresa=EMPRESA 00001\r")}}},
        {s("ImpressodeFichas1"), {s("BitBtn_Imprimir"), {s("ComboBox_Tipo=Por I"), s("MaskEdit_FichaInicial=000000000078\t"), s("MaskEdit_FichaFinal=000000000108\t")}, {}, {}, 1}},
        {s("ExclusodeFichas1"), busca("MaskEdit_Controle", "000000000108")},
        // Files in the test's folder ("{pasta}"): "vazio.txt" is an empty file.
        {s("ExportaodeUsurios"), {s("BitBtn_Confirmar"), {s("DBLookupComBox_Empresa=E"), s("Edit_Destino={pasta}/usuarios.txt")}, {}, {}, 0, {}, {s("Transferencia terminada")}}},
        {s("ImportaodeUsurios"), {s("BitBtn_Confirmar"), {s("Edit_Origem={pasta}/vazio.txt")}, {}, {}, 0, {}, {s("Arquivo recusado")}}},
        // Keeps the streets already imported.
        {s("ImportarBasedeDadosCARTOPLAN1"), {s("BitBtn_Confirmar"), {s("Edit_Origem={pasta}/vazio.txt")}, {s("nao")}, {}, 0, {}, {s("Exclui a Base de Dados Antiga para depois Importar? ( ( ( RECOMENDAVEL ) ) )"), s("Importação não efetuada, a Base de Dados Antiga foi mantida\narquivo sem registros")}}},
        {s("SeparaodeCestaArquivoTextodaCestaTicket1"), {s("BitBtn_Confirmar"), {s("Edit_Origem={pasta}/vazio.txt")}, {s("nao")}, {}, 0, {}, {s("Neste Arquivo tem 0 Tipo{s} de Cesta, Deseja Separar Agora?")}}},
        {s("ImportaUsuriosTicket1"), {s("BitBtn_Confirmar"), {s("Edit_Empresa=EMPRESA 00001\r"), s("Edit_Origem={pasta}/vazio.txt")}, {}, {}, 0, {}, {s("Arquivo recusado")}}},
        {s("ExportaArquivoparaaTicket1"), {s("BitBtn_Abrir"), {s("MaskEdit_MesDeReferencia=122026"), s("Edit_Arquivo={pasta}/ticket.txt")}}},
        {s("Roteiro1"), {s("SpeedButton_Imprimir"), {s("Edit_Numero=000001\r")}, {}, {}, 1}},
        {s("PreRelaodeEntrega1"), busca("MaskEdit_RelacaoEntrega", "000001")},
        {s("Relaodeentrega1"), {s("SpeedButton_Imprimir"), {s("MaskEdit_RelacaoEntrega=000003\r")}, {}, {}, 1}},
        {s("Gerarocorrncia1"), busca("MaskEdit_Controle", "000000000043")},
        {s("LiberarFichascomocorrncia1"), busca("MaskEdit_Controle", "000000000019")},
        {s("Baixarrelaodeentregas1"), {s("BitBtn_Pesquisa"), {s("ComboBox_PesquisarPor=R"), s("MaskEdit_Pesquisa=000001")}}},
        {s("Baixarfichaindividual1"), busca("MaskEdit_Controle", "000000000043")},
        {s("Estornardatadeentrega1"), busca("MaskEdit_Controle", "000000000051")},
        {s("Ativarrelaodeentrega2"), busca("Edit_RelacaoEntrega", "000002")},
        {s("CadastrodeNotasFiscaisnaRE1"), busca("MaskEdit_RelacaoEntrega", "000001")},
        // Sent to the test mail server.
        {s("InformarOcorrnciasparaClientesVenderes1"), {s("SpeedButton_Enviar"), {}, {}, {}, 0, {}, {s("OK... E-Mails Enviado com Sucesso!")}}},
        {s("RelatriodeOcorrncias1"), {s("SpeedButton_Imprimir"), {}, {}, {}, 1}},
        {s("BaixarOcorrnciasdoRelatrio1"), busca("Edit_Sequencia", "1")},
        {s("CadastrodeProdutos1"), busca("Edit_Produto", "CESTA")},
        {s("EntradadeColetas1"), {.campos = {s("Edit_Produto=CESTA\r")}, .modal = s("Form_ConsultaProduto01")}},
        {s("AcertodeEstoque1"), {.campos = {s("Edit_Produto=CESTA\r")}, .modal = s("Form_ConsultaProduto01")}},
        {s("EstornoBoletimdeOcorrencia1"), {.campos = {s("ComboBox_Consulta=F"), s("MaskEdit_Controle=000000000027\r")}}},
        {s("Faturamento1"), busca("MaskEdit_Periodo", "122026", {s("Não Consta dados para este período !")})},
        {s("ResumoOcorrenciasparaDescarga1"), {s("SpeedButton_Imprimir"), {s("MaskEdit_Controle=000001\r")}, {}, {}, 1}},
        {s("OcorrenciasparaAcertocomMotorista1"), {s("BitBtn_Pesquisar"), {s("CheckBox_Todos= ")}, {}, {}, 0, {}, {s("Não Existe Movimento para esta Consulta...")}}},
        {s("ConsiliaodeColetas1"), {s("SpeedButton_Imprimir"), {s("MaskEdit_Periodo=122026")}, {}, {}, 1}},
        // The firm's site changed and saved.
        {s("DadosdaEmpresa1"), {s("SpeedButton_Gravar"), {s("DBEdit9=WWW.KTRM.TEST")}}},
        // "Operadores Externos" offers no search or print, only its list and editing.
        {s("ImpressodeProtocolodeLiberaodeCadasrtro1"), busca("Edit_Pesquisa", "EMPRESA")},
        // Only the listing of what a purge would take: the purge itself would leave
        // the rows after this one without their data.
        {s("LimpezanoBancodeDadosKTRM1"), {s("SpeedButton_Ok"), {}, {}, {}, 0, {}, {s("Não exite Movimento menor que a Data Informada...")}}},
        {s("barra:SpeedItem_Web"), busca("Edit_Consultar", "FUNCIONARIO")},
        {s("barra:SpeedItem_ConsultarFichas"), busca("Edit_Consultar", "000000000019")},
        {s("Cestas1"), {.impressoes = 1}},
        {s("Login1"), {.porta = {s("login:ADMIN:x")}}},
        {s("Mudanadesenhas3"), {.porta = {s("troca:x:y")}, .mensagens = {seguranca::texto::SenhaAlterada}}},
        {s("Administraodeusurios2"), {.modal = s("Form_AdministracaoDeUsuarios")}},
        {s("DonwloaddoKTRMUpDate1"), {.modal = s("Form_AtualizaCorveloNetUpDate")}},
        {s("barra:SpeedItem_Impressora"), {.modal = s("ktrm::print::PrinterSettingsDialog")}},
        {s("ResumoGeral1"), {s("BitBtn_Imprimir"), {s("ComboBox_Empresa=T"), s("MaskEdit_MesReferencia=122026")}, {}, {}, 1}},
        // The lookup is by trade name.
        {s("Fichasemitidasnoperiodo1"), {s("SpeedButton_Imprimir"), {s("Edit_Empresa=EMPRESA 00001\t")}, {}, {}, 1}},
        // A space ticks a check box.
        {s("FichasemitidasnoperiodoSinttico1"),
         {s("SpeedButton_Imprimir"), {s("CheckBox_Totdas= "), s("MaskEdit_MesDeReferencia=122026")}, {}, {}, 1}},
        {s("Fichasaguardandoentrega1"), relatorio},
        {s("Fichascomdatadeentregavencendo1"), relatorio},
        // Nothing is late on the clock of the test session.
        {s("Fichascomatraso1"), {.botao = s("BitBtn_Imprimir"), .campos = todas, .mensagens = {s("Sem Movimento")}}},
        // A guide page typed in place of "Todas Páginas" becomes three digits on leaving it.
        {s("Fichascomatrasopororderpgina1"), {.botao = s("BitBtn_Imprimir"), .campos = {s("ComboBox_Empresa=12\t")}, .mensagens = {s("Sem Movimento")}}},
        {s("Fichasentreguesporempresa1"), relatorio},
        {s("FichaEmbarcadasAnalitico1"), relatorio},
        {s("QuantidadeFichasemREs1"), {.botao = s("BitBtn_Imprimir"), .campos = todas, .mensagens = {s("Sem Movimento...")}}},
        {s("Fichascomocorrncia1"), relatorio},
    };
}

}  // namespace

class TestProgramaInteiro : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestProgramaInteiro()
        : CasoDeBanco(QStringLiteral("programa_inteiro"), ComSessao::Sim)
    {
    }

private Q_SLOTS:
    void cadaItemDoMenuEBotaoDaBarra_data();
    void cadaItemDoMenuEBotaoDaBarra();
    void excecaoNoLacoDeEventosReprova();
    void umRegistroSoPeloTeclado();
    void primeirasTeclasAoAbrir_data();
    void primeirasTeclasAoAbrir();
    void tabSegueATela_data();
    void tabSegueATela();

private:
    void preparar() override;
    void encerrar() override
    {
        principal_.reset();
        seguranca_.reset();
    }
    void montarDados();
    void preencher(QWidget &janela, const QStringList &campos);
    // Closes any modal window the action opened; true when it was `esperado`.
    QStringList fecharModais();

    std::unique_ptr<seguranca::Seguranca> seguranca_;
    teste::PortaDeLoginRoteirizada porta_;
    std::unique_ptr<TForm_Principal> principal_;
    std::unique_ptr<QTemporaryDir> pasta_;
    std::unique_ptr<teste::ServidorSmtpDeTeste> smtp_;   // one for the whole run
};

void TestProgramaInteiro::montarDados()
{
    auto d = dados();
    d.licenca();
    const QDate hoje = s_->relogio.momento.date();
    // A printed list whose records get one occurrence of each kind, and a
    // second printed list written off.
    const teste::RelacaoImpressaDeTeste impressa = d.relacaoImpressa(4, {.saldoQueSobra = 20});
    const teste::RelacaoImpressaDeTeste baixada = d.relacaoImpressa(2);
    BaixarRelacaoDeEntrega(*banco_, {baixada.serie, baixada.numero}, hoje, Admin);
    const TipoDeOcorrencia retem{d.tipoDeOcorrencia({.descricao = "AUSENTE"}), QStringLiteral("AUSENTE"),
                                 QStringLiteral("SIM"), QStringLiteral("NAO"), QStringLiteral("NAO")};
    const TipoDeOcorrencia devolve{
        d.tipoDeOcorrencia({.descricao = "ENDERECO ERRADO", .reterFicha = "NAO", .estornar = "SIM"}),
        QStringLiteral("ENDERECO ERRADO"), QStringLiteral("NAO"), QStringLiteral("SIM"), QStringLiteral("NAO")};
    const TipoDeOcorrencia avisa{d.tipoDeOcorrencia({.descricao = "RECUSOU", .reterFicha = "NAO", .enviaEmail = "SIM"}),
                                 QStringLiteral("RECUSOU"), QStringLiteral("NAO"), QStringLiteral("NAO"),
                                 QStringLiteral("SIM")};
    const QuemLanca quem{Admin, QStringLiteral("ADMINISTRADOR"), hoje, banco_->dataHoraServidor()};
    for (int i = 0; i < 3; ++i) {
        db::Transacao t(*banco_);
        LancarOcorrencia(*banco_, quem,
                         {impressa.fichas[i], std::array{retem, devolve, avisa}[i], {QStringLiteral("VOLTOU")}});
        t.confirmar();
    }
    // The company's own records: some waiting, some on a route, some on an open
    // list; and an empty pre-list.
    const teste::EmpresaDeTeste empresa = impressa.empresa;
    const QStringList fichas = d.fichas(empresa.periodo, d.usuarios(empresa, 4));
    d.roteiro({fichas[0]});
    d.relacao(d.veiculo(), {.fichas = {fichas[1], fichas[2]}});
    d.relacao(d.veiculo(), {.serie = QStringLiteral("PRE")});
    // The firm's mail account on the test server and the company's address,
    // for the queued notice.
    for (const auto &[sql, valores] : std::initializer_list<std::pair<const char *, QVariantMap>>{
             {"UPDATE LicencaNaMolvaric SET Email = :e, Smtp = :s, Usuario = :u, Senha = :p",
              {{QStringLiteral("e"), teste::ServidorSmtpDeTeste::Usuario},
               {QStringLiteral("s"), QStringLiteral("127.0.0.1:%1").arg(smtp_->porta())},
               {QStringLiteral("u"), teste::ServidorSmtpDeTeste::Usuario},
               {QStringLiteral("p"), teste::ServidorSmtpDeTeste::Senha}}},
             {"UPDATE Empresa SET Emails = :e WHERE Empresa = :c",
              {{QStringLiteral("e"), QStringLiteral("rh@cliente.test")}, {QStringLiteral("c"), empresa.codigo}}}}) {
        db::Comando c(*banco_, QString::fromLatin1(sql));
        for (auto v = valores.begin(); v != valores.end(); ++v)
            c.bind(v.key(), v.value());
        c.executar();
    }
    d.rua();
    d.rua({.cep = "20040-002", .pg = "07-B2", .nome = "RUA DA ASSEMBLEIA", .bairro = "CENTRO",
           .localidade = "RIO DE JANEIRO"});
}

void TestProgramaInteiro::preparar()
{
    if (!smtp_)
        smtp_ = std::make_unique<teste::ServidorSmtpDeTeste>();
    QVERIFY(smtp_->iniciado());
    // The test mail server is the local relay the installation allows without TLS.
    s_->configuracao.definir(QStringLiteral("Email/ServidorSemTLS"), QStringLiteral("127.0.0.1"));
    montarDados();
    pasta_ = std::make_unique<QTemporaryDir>();
    QVERIFY(QFile(pasta_->filePath(QStringLiteral("vazio.txt"))).open(QIODevice::WriteOnly));
    // The installation has its updater beside the program.
    QFile programa(QDir(s_->configuracao.pasta()).filePath(files::nomeDoPrograma(atualizador::Executavel)));
    QVERIFY(programa.open(QIODevice::WriteOnly));
    s_->sessao.definirUsuario({});
    seguranca_ = std::make_unique<seguranca::Seguranca>(*banco_);
    seguranca_->criarPrimeiroAdministrador(Admin, QStringLiteral("Administrador"), Senha);
    porta_ = {};
    principal_ = std::make_unique<TForm_Principal>(s_->sessao, *seguranca_, porta_);
    registrarJanelasDoSistema(*principal_);
    principal_->show();
    QVERIFY(QTest::qWaitForWindowExposed(principal_.get()));
    // Leaving a field runs its search only in the active window.
    principal_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(principal_.get()));
    porta_.login(Admin, Senha);
    QVERIFY(principal_->entrar());
    aplicacao()->excecoes.clear();
}

void TestProgramaInteiro::preencher(QWidget &janela, const QStringList &campos)
{
    for (const QString &c : campos) {
        if (!c.contains(QLatin1Char('='))) {
            auto *b = janela.findChild<QAbstractButton *>(c);
            QVERIFY2(b && b->isEnabled() && b->isVisible(), qPrintable(QStringLiteral("botão inacessível: ") + c));
            QTest::mouseClick(b, Qt::LeftButton);
            continue;
        }
        const QString nome = c.section(QLatin1Char('='), 0, 0);
        const QString texto = c.section(QLatin1Char('='), 1).replace(QStringLiteral("{pasta}"), pasta_->path());
        auto *campo = janela.findChild<QWidget *>(nome);
        QVERIFY2(campo, qPrintable(QStringLiteral("campo ausente: ") + nome));
        QVERIFY2(campo->isEnabled() && campo->isVisible(), qPrintable(QStringLiteral("campo inacessível: ") + nome));
        campo->setFocus();
        if (auto *edit = qobject_cast<QLineEdit *>(campo)) {
            edit->selectAll();
            if (!edit->inputMask().isEmpty())
                QTest::keyClick(edit, Qt::Key_Home);
        } else if (auto *spin = qobject_cast<QAbstractSpinBox *>(campo)) {
            spin->selectAll();
        } else if (auto *combo = qobject_cast<QComboBox *>(campo); combo && combo->isEditable()) {
            combo->lineEdit()->selectAll();
        }
        QTest::keyClicks(campo, texto);
    }
}

QStringList TestProgramaInteiro::fecharModais()
{
    QStringList fechados;
    while (QWidget *m = QApplication::activeModalWidget()) {
        // A progress box belongs to the work that shows it and goes with it.
        if (qobject_cast<QProgressDialog *>(m))
            break;
        fechados << (m->objectName().isEmpty() ? QString::fromLatin1(m->metaObject()->className()) : m->objectName());
        if (auto *dialogo = qobject_cast<QDialog *>(m))
            dialogo->reject();
        else
            m->close();
        QCoreApplication::processEvents();
    }
    return fechados;
}

void TestProgramaInteiro::cadaItemDoMenuEBotaoDaBarra_data()
{
    QTest::addColumn<QString>("item");     // a menu item, or "barra:" and a toolbar button
    QTest::addColumn<QString>("janela");   // the MDI window it opens, if any
    QTest::addColumn<QString>("botao");
    QTest::addColumn<QStringList>("campos");
    QTest::addColumn<QStringList>("respostas");
    QTest::addColumn<QStringList>("porta");
    QTest::addColumn<int>("impressoes");
    QTest::addColumn<QString>("modal");
    QTest::addColumn<QStringList>("mensagens");
    const QHash<QString, Roteiro> r = roteiros();
    const auto linha = [&](const QString &item, const QString &legenda, const QString &janela) {
        const Roteiro x = r.value(item);
        QTest::addRow("%s (%s)", qPrintable(legenda), qPrintable(item))
            << item << janela << x.botao << x.campos << x.respostas << x.porta << x.impressoes << x.modal << x.mensagens;
    };
    // "Sair" closes the main window: last, after everything else ran.
    for (const ItemDoMenu &i : itensDoMenuPrincipal())
        if (i.nome != QLatin1String("Sair1"))
            linha(i.nome, i.legenda, i.janela);
    for (const BotaoDaBarra &b : botoesDaBarra())
        if (b.nome != QLatin1String("ExitBtn"))
            linha(QStringLiteral("barra:") + b.nome, QStringLiteral("barra ") + b.legenda, b.janela);
    linha(QStringLiteral("Sair1"), QStringLiteral("Sair"), {});
    linha(QStringLiteral("barra:ExitBtn"), QStringLiteral("barra Sair"), {});
}

void TestProgramaInteiro::cadaItemDoMenuEBotaoDaBarra()
{
    QFETCH(QString, item);
    QFETCH(QString, janela);
    QFETCH(QString, botao);
    QFETCH(QStringList, campos);
    QFETCH(QStringList, respostas);
    QFETCH(QStringList, porta);
    QFETCH(int, impressoes);
    QFETCH(QString, modal);
    QFETCH(QStringList, mensagens);

    for (const QString &r : respostas) {
        if (r == QLatin1String("sim"))
            s_->dialogos.sim();
        else if (r == QLatin1String("nao"))
            s_->dialogos.nao();
        else if (r == QLatin1String("cancelar"))
            s_->dialogos.cancelar();
        else
            s_->dialogos.responder(r);
    }
    for (const QString &p : porta) {
        const QStringList x = p.split(QLatin1Char(':'));
        if (x[0] == QLatin1String("login"))
            porta_.login(x[1], x[2]);
        else
            porta_.troca(x[1], x[2], x[2]);
    }
    for (int i = 0; i < impressoes; ++i)
        s_->configuracaoDaImpressao.confirmNext();

    // A modal window the action opens runs its own loop: it is closed from
    // inside that loop, as the operator would close it.
    QStringList modais;
    QTimer vigia;
    vigia.setInterval(50);
    connect(&vigia, &QTimer::timeout, this, [&] { modais += fecharModais(); });
    vigia.start();

    const QList<QWidget *> antes = principal_->janelas().abertas();
    // Through the event loop, where the operator's click arrives.
    if (item.startsWith(QLatin1String("barra:"))) {
        QToolButton *b = principal_->botao(item.mid(6));
        QVERIFY(b && b->isEnabled());
        QTest::mouseClick(b, Qt::LeftButton);
    } else {
        QAction *acao = principal_->item(item);
        QVERIFY(acao);
        // A hidden item (Qt counts it disabled) still runs when triggered.
        QVERIFY(acao->isEnabled() || !acao->isVisible());
        QMetaObject::invokeMethod(acao, &QAction::trigger, Qt::QueuedConnection);
    }
    QTest::qWait(20);
    QVERIFY2(aplicacao()->excecoes.isEmpty(), qPrintable(aplicacao()->excecoes.join(QLatin1Char('\n'))));

    QPointer<QWidget> aberta;
    for (QWidget *w : principal_->janelas().abertas())
        if (!antes.contains(w))
            aberta = w;
    if (!janela.isEmpty()) {
        QVERIFY2(aberta, qPrintable(QStringLiteral("não abriu ") + janela));
        QCOMPARE(aberta->objectName(), janela);
        QTRY_VERIFY(aberta->isVisible());
        // Opened in the main window's default size, every field, button
        // and deciding column shows.
        const QStringList escondidos = foraDaVista(aberta, principal_->area());
        QVERIFY2(escondidos.isEmpty(), qPrintable(escondidos.join(QLatin1Char('\n'))));
        // Typing starts at once: the focus on a field of the window, in sight.
        QTRY_VERIFY2(campoEmVista(aberta, QApplication::focusWidget()),
                     qPrintable(QStringLiteral("foco ao abrir em ")
                                + (QApplication::focusWidget() ? QApplication::focusWidget()->objectName() + QLatin1Char(' ')
                                                                     + QString::fromLatin1(QApplication::focusWidget()->metaObject()->className())
                                                               : QStringLiteral("nada"))));
        const QStringList semLetra = letrasRepetidasOuFaltando(aberta);
        QVERIFY2(semLetra.isEmpty(), qPrintable(semLetra.join(QLatin1Char('\n'))));
        preencher(*aberta, campos);
        if (QTest::currentTestFailed())
            return;
        if (botao.startsWith(QLatin1String("alt:"))) {
            QWidget *foco = QApplication::focusWidget() ? QApplication::focusWidget() : aberta.data();
            QTest::keyClick(foco, botao.at(4).toLatin1(), Qt::AltModifier);
        } else if (!botao.isEmpty()) {
            auto *b = aberta->findChild<QAbstractButton *>(botao);
            QVERIFY2(b, qPrintable(QStringLiteral("botão ausente: ") + botao));
            QVERIFY2(b->isEnabled() && b->isVisible(), qPrintable(QStringLiteral("botão inacessível: ") + botao));
            QTest::mouseClick(b, Qt::LeftButton);
        }
        QTest::qWait(20);
        QVERIFY2(aplicacao()->excecoes.isEmpty(), qPrintable(aplicacao()->excecoes.join(QLatin1Char('\n'))));
    } else {
        QVERIFY2(!aberta, qPrintable(QStringLiteral("abriu ") + (aberta ? aberta->objectName() : QString())));
    }
    vigia.stop();
    modais += fecharModais();

    QCOMPARE(modais.join(QLatin1Char('|')), modal);
    QCOMPARE(s_->dialogos.mostrados.join(QLatin1Char('|')), mensagens.join(QLatin1Char('|')));
    QVERIFY2(porta_.vazia(), "diálogo de login esperado e não mostrado");
    QCOMPARE(s_->configuracaoDaImpressao.unexpected, 0);
    QCOMPARE(s_->configuracaoDaImpressao.titlesShown.size(), impressoes);
    if (impressoes > 0)
        QVERIFY(s_->impressos.deliveries.size() + s_->impressosGraficos.files.size() > 0);

    if (item == QLatin1String("Sair1") || item == QLatin1String("barra:ExitBtn")) {
        QVERIFY(!principal_->isVisible());
        return;
    }
    // Closed through its frame, as the operator closes it.
    if (aberta) {
        QPointer<QMdiSubWindow> moldura = qobject_cast<QMdiSubWindow *>(aberta->parentWidget());
        QVERIFY(moldura);
        moldura->close();
        QTRY_VERIFY2(!aberta, qPrintable(janela + QStringLiteral(" não fechou")));
        QTRY_VERIFY(!moldura);
    }
    QVERIFY2(aplicacao()->excecoes.isEmpty(), qPrintable(aplicacao()->excecoes.join(QLatin1Char('\n'))));
    QVERIFY(principal_->janelas().abertas() == antes);
}

// The net above holds: an exception thrown in a slot the event loop runs is
// caught by the test's application and named with its row.
void TestProgramaInteiro::excecaoNoLacoDeEventosReprova()
{
    QObject alvo;
    alvo.setObjectName(QStringLiteral("alvo"));
    QTimer::singleShot(0, &alvo, [] { throw std::runtime_error("falha de teste"); });
    QTest::qWait(20);
    QCOMPARE(aplicacao()->excecoes.size(), 1);
    QVERIFY2(aplicacao()->excecoes[0].endsWith(QLatin1String("falha de teste")), qPrintable(aplicacao()->excecoes[0]));
    aplicacao()->excecoes.clear();
}

// Logged in at the start; then keys only: Alt+C opens "Cadastros", the
// item's own letter opens "Ocorrencias", a new type is typed and saved with
// Enter and Alt letters, Ctrl+F4 leaves it.
void TestProgramaInteiro::umRegistroSoPeloTeclado()
{
    principal_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(principal_.get()));
    QTest::keyClick(principal_.get(), Qt::Key_C, Qt::AltModifier);
    auto *cadastros = principal_->findChild<QMenu *>(QStringLiteral("Menu_Cadastros"));
    QTRY_VERIFY(cadastros && cadastros->isVisible());
    // The menu is on screen before its letter is typed, as the operator sees
    // it (and the platform's news of it shown is not left for later).
    QVERIFY(QTest::qWaitForWindowExposed(cadastros));
    const QKeySequence letra = QKeySequence::mnemonic(principal_->item(QStringLiteral("Ocorrencias"))->text());
    QVERIFY(!letra.isEmpty());
    QTest::keyClick(cadastros, letra[0].key());
    QPointer<QWidget> janela;
    QTRY_VERIFY((janela = principal_->janelas().abertas().value(0)));
    QCOMPARE(janela->objectName(), QStringLiteral("Form_Ocorrencia"));
    QTRY_VERIFY(QApplication::focusWidget() && janela->isAncestorOf(QApplication::focusWidget()));

    // A new type: Alt+N, its description, Enter over the flags to the end,
    // Alt+S saves it.
    const auto foco = [] { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); };
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
    QTRY_COMPARE(foco(), QStringLiteral("DBComboBox_PagaEntrega"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return, Qt::ShiftModifier);
    QTRY_COMPARE(foco(), QStringLiteral("DBEdit_Descricao"));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("portaria fechada"));
    for (const char *proximo : {"DBComboBox_PagaEntrega", "DBComboBox_ReterFicha", "DBComboBox_Estornar", "DBComboBox1"}) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(foco(), QString::fromLatin1(proximo));
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    QTRY_COMPARE(contar(QStringLiteral("Ocorrencia"), QStringLiteral("Descricao = 'PORTARIA FECHADA'")), 1);
    QVERIFY(janela);

    // "Cancelar" shares its C with "Cadastros": each time, the window's
    // button has it and the menu stays shut.
    auto *descricao = janela->findChild<QLineEdit *>(QStringLiteral("DBEdit_Descricao"));
    for (int vez = 0; vez < 2; ++vez) {
        descricao->setFocus();
        QTest::keyClicks(descricao, QStringLiteral("x"));
        QTest::keyClick(descricao, Qt::Key_C, Qt::AltModifier);
        QTRY_COMPARE(descricao->text(), QStringLiteral("PORTARIA FECHADA"));
        QVERIFY(!cadastros->isVisible());
    }

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
    QTRY_VERIFY(!janela);
    QVERIFY(s_->dialogos.mostrados.isEmpty());
    QVERIFY2(aplicacao()->excecoes.isEmpty(), qPrintable(aplicacao()->excecoes.join(QLatin1Char('\n'))));
}

void TestProgramaInteiro::primeirasTeclasAoAbrir_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("primeiro");    // where the focus is when the window opens ("": not checked)
    QTest::addColumn<QString>("daEscolha");   // the company choice Enter starts from ("": none)
    // A register opens in its search field.
    QTest::newRow("Ocorrências") << "Ocorrencias" << "Edit_Consultar" << "";
    QTest::newRow("Ficha de entrega") << "Fichas1" << "Edit_Consultar" << "";
    QTest::newRow("Relação de Entrega") << "Relaodeentrega1" << "" << "";
    // The company field was made before the choice above it: Enter goes down.
    for (const char *item : {"ResumoGeral1", "QuantidadeFichasemREs1", "Fichasaguardandoentrega1",
                             "FichaEmbarcadasAnalitico1"})
        QTest::newRow(item) << item << "" << "ComboBox_Empresa";
}

void TestProgramaInteiro::primeirasTeclasAoAbrir()
{
    QFETCH(QString, item);
    QFETCH(QString, primeiro);
    QFETCH(QString, daEscolha);
    principal_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(principal_.get()));
    principal_->item(item)->trigger();
    QPointer<QWidget> janela;
    QTRY_VERIFY((janela = principal_->janelas().abertas().value(0)));
    const auto foco = [] { return QApplication::focusWidget() ? QApplication::focusWidget()->objectName() : QString(); };
    QTRY_VERIFY(QApplication::focusWidget() && janela->isAncestorOf(QApplication::focusWidget()));
    if (!primeiro.isEmpty()) {
        QCOMPARE(foco(), primeiro);
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("AUS"));
        QCOMPARE(janela->findChild<QLineEdit *>(primeiro)->text(), QStringLiteral("AUS"));
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backspace);
    }
    if (!daEscolha.isEmpty()) {
        auto *escolha = janela->findChild<QWidget *>(daEscolha);
        QVERIFY(escolha);
        escolha->setFocus(Qt::TabFocusReason);
        QTRY_COMPARE(foco(), daEscolha);
        QTest::keyClick(escolha, Qt::Key_Return);
        QCOMPARE(foco(), QStringLiteral("Edit_Empresa"));
    }
    if (item == QLatin1String("Relaodeentrega1")) {
        // Ctrl+Tab turns the page: the head and its "Novo" without the mouse.
        auto *paginas = janela->findChild<QTabWidget *>();
        QVERIFY(paginas);
        const int antes = paginas->currentIndex();
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(paginas->currentIndex(), (antes + 1) % paginas->count());
    }
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F4, Qt::ControlModifier);
    QTRY_VERIFY(!janela);
    QVERIFY(s_->dialogos.mostrados.isEmpty());
}

void TestProgramaInteiro::tabSegueATela_data()
{
    QTest::addColumn<QString>("item");
    for (const ItemDoMenu &i : itensDoMenuPrincipal())
        if (!i.janela.isEmpty())
            QTest::addRow("%s (%s)", qPrintable(i.legenda), qPrintable(i.nome)) << i.nome;
}

// Every window the menu opens, every page of it: Tab from its first field
// goes round every field in sight in the screen's order (never back up to
// a field at the left of the one it leaves) and comes back to the first;
// no field keeps it, as a character or to move inside itself.
void TestProgramaInteiro::tabSegueATela()
{
    QFETCH(QString, item);
    principal_->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(principal_.get()));
    QTimer vigia;
    vigia.setInterval(50);
    connect(&vigia, &QTimer::timeout, this, [&] { fecharModais(); });
    vigia.start();
    principal_->item(item)->trigger();
    QPointer<QWidget> janela;
    QTRY_VERIFY((janela = principal_->janelas().abertas().value(0)));
    QTRY_VERIFY(QApplication::focusWidget() && janela->isAncestorOf(QApplication::focusWidget()));
    auto *paginas = janela->findChild<QTabWidget *>();
    QStringList falhas;
    for (int pagina = 0; pagina < (paginas ? paginas->count() : 1) && janela; ++pagina) {
        if (paginas) {
            if (!paginas->isTabEnabled(pagina))
                continue;
            paginas->setCurrentIndex(pagina);
        }
        // The walk starts at the stop the screen shows first (the top one,
        // the leftmost of its row) and ends coming back to it.
        QList<QWidget *> paradas;
        for (QWidget *w : janela->findChildren<QWidget *>())
            if (paradaDoTab(janela, w, false) && !w->focusProxy())
                paradas << w;
        // One stop alone keeps the focus: nothing to walk.
        if (paradas.size() < 2)
            continue;
        std::stable_sort(paradas.begin(), paradas.end(), [&](QWidget *a, QWidget *b) {
            const QRect ra = naTela(janela, a), rb = naTela(janela, b);
            if (qAbs(ra.center().y() - rb.center().y()) > qMin(ra.height(), rb.height()) / 2)
                return ra.top() < rb.top();
            return ra.left() < rb.left();
        });
        // A window may move the focus itself as its page turns (to the
        // field where typing starts): the walk starts there and goes round
        // once, back up to the top a single time.
        QWidget *primeiro = paradas.first();
        const QString onde = QStringLiteral("%1, página %2: ").arg(janela->objectName()).arg(pagina);
        primeiro->setFocus(Qt::OtherFocusReason);
        for (int vez = 0; vez < 20 && !(QApplication::focusWidget() && janela->isAncestorOf(QApplication::focusWidget())); ++vez) {
            janela->activateWindow();
            QTest::qWait(50);
        }
        if (!QApplication::focusWidget() || !janela->isAncestorOf(QApplication::focusWidget())) {
            falhas << onde + QStringLiteral("sem foco na janela: ") + nomeDe(QApplication::focusWidget());
            continue;
        }
        int voltas = primeiro == dono(QApplication::focusWidget()) ? 0 : 1;
        primeiro = dono(QApplication::focusWidget());
        QStringList caminho{nomeDe(primeiro)};
        QSet<QWidget *> alcancados{primeiro};
        QWidget *anterior = primeiro;
        // The next stop reached: never back up to the left of the one left,
        // but for the one way round to the top.
        const auto chegar = [&](QWidget *w) {
            const QRect a = naTela(janela, anterior), b = naTela(janela, w);
            if (b.bottom() < a.top() && b.left() <= a.left() && voltas-- <= 0)
                falhas << onde + nomeDe(anterior) + QStringLiteral(" volta para ") + nomeDe(w);
            alcancados.insert(w);
            caminho << nomeDe(w);
            anterior = w;
        };
        const auto restoPelaOrdem = [&](QWidget *de) {
            for (QWidget *w = de->nextInFocusChain(); w != primeiro && w != de; w = w->nextInFocusChain())
                if (paradas.contains(w) && !alcancados.contains(w))
                    chegar(w);
        };
        for (int tecla = 0; tecla < 200 && janela; ++tecla) {
            // A search on leaving a field may show its pick list, closed
            // here: the window gets the activation back.
            if (!QApplication::focusWidget()) {
                janela->activateWindow();
                QTest::qWait(100);
            }
            if (!QApplication::focusWidget()) {
                falhas << onde + QStringLiteral("foco perdido depois de ") + nomeDe(anterior);
                break;
            }
            QWidget *antes = dono(QApplication::focusWidget());
            if (janela->isAncestorOf(antes) && antes != primeiro && !alcancados.contains(antes))
                chegar(antes);
            // A pick list the search on leaving showed, closed here, sent
            // the focus elsewhere: the rest is read from the Tab order.
            const bool foraDaJanela = !janela->isAncestorOf(antes) && antes != janela->parentWidget();
            if (foraDaJanela || (antes != anterior && (antes == primeiro || alcancados.contains(antes)))) {
                restoPelaOrdem(anterior);
                break;
            }
            const QString texto = textoDe(antes);
            const qsizetype mensagens = s_->dialogos.mostrados.size();
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            QWidget *depois = dono(QApplication::focusWidget());
            // The stop the Tab order holds next: anywhere else, a check of
            // the field left moved the focus (as a refusal does).
            QWidget *esperado = antes->nextInFocusChain();
            while (esperado != antes && !paradas.contains(esperado))
                esperado = esperado->nextInFocusChain();
            const bool movidoPelaJanela = depois && depois != antes && janela->isAncestorOf(depois) && depois != esperado;
            if (depois == antes || movidoPelaJanela || s_->dialogos.mostrados.size() != mensagens) {
                // A check that refused the value (an empty number) holds
                // the operator there with its message; the walk goes on
                // from the next stop.
                if (depois == antes && !movidoPelaJanela && s_->dialogos.mostrados.size() == mensagens) {
                    falhas << onde + nomeDe(antes) + QStringLiteral(" fica com o Tab");
                    break;
                }
                // Past a refusal the keys cannot go (it holds them there
                // again): the rest of the way is read from the Tab order.
                restoPelaOrdem(antes);
                break;
            }
            if (textoDe(antes) != texto)
                falhas << onde + nomeDe(antes) + QStringLiteral(" toma o Tab como texto");
            if (!depois || !janela->isAncestorOf(depois))
                continue;   // the window's frame, on the way round
            if (depois == primeiro || alcancados.contains(depois))
                break;
            chegar(depois);
        }
        for (QWidget *campo : janela->findChildren<QWidget *>())
            if (paradaDoTab(janela, campo, true) && !alcancados.contains(campo))
                falhas << onde + nomeDe(campo) + QStringLiteral(" fora do caminho do Tab: ") + caminho.join(QLatin1Char(' '));
    }
    vigia.stop();
    fecharModais();
    QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join(QLatin1Char('\n'))));
    if (janela) {
        QPointer<QMdiSubWindow> moldura = qobject_cast<QMdiSubWindow *>(janela->parentWidget());
        QVERIFY(moldura);
        moldura->close();
        QTRY_VERIFY(!janela);
    }
    s_->dialogos.mostrados.clear();
    aplicacao()->excecoes.clear();
}

int main(int argc, char *argv[])
{
    AplicacaoDoTeste app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestProgramaInteiro teste;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&teste, argc, argv);
}

#include "tst_programa_inteiro.moc"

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

#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QTableView>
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

// What a row does in its window besides opening and closing it.
struct Roteiro {
    QString botao;             // objectName of the button of the main action; "alt:X" the Alt letter X; empty: none
    QStringList campos;        // "objectName=text" typed before it, in order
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
    return {
        {QStringLiteral("AcertarNumerao1"), {.mensagens = {texto::NumeracaoCorrigida}}},
        {QStringLiteral("Cestas1"), {.impressoes = 1}},
        {QStringLiteral("Login1"), {.porta = {QStringLiteral("login:ADMIN:x")}}},
        {QStringLiteral("Mudanadesenhas3"), {.porta = {QStringLiteral("troca:x:y")}, .mensagens = {seguranca::texto::SenhaAlterada}}},
        {QStringLiteral("Administraodeusurios2"), {.modal = QStringLiteral("Form_AdministracaoDeUsuarios")}},
        {QStringLiteral("DonwloaddoKTRMUpDate1"), {.modal = QStringLiteral("Form_AtualizaCorveloNetUpDate")}},
        {QStringLiteral("barra:SpeedItem_Impressora"), {.modal = QStringLiteral("ktrm::print::PrinterSettingsDialog")}},
        {QStringLiteral("ResumoGeral1"),
         {QStringLiteral("BitBtn_Imprimir"), {QStringLiteral("ComboBox_Empresa=T"), QStringLiteral("MaskEdit_MesReferencia=122026")}, {}, {}, 1}},
        // The typed company is not found from here; the window's refusal is what runs.
        {QStringLiteral("Fichasemitidasnoperiodo1"),
         {QStringLiteral("SpeedButton_Imprimir"), {QStringLiteral("Edit_Empresa=RAZAO SOCIAL 00001")}, {}, {}, 0, {},
          {QStringLiteral("Empresa não encontrada"), QStringLiteral("Empresa sem movimento neste periodo")}}},
        // A space ticks a check box.
        {QStringLiteral("FichasemitidasnoperiodoSinttico1"),
         {QStringLiteral("SpeedButton_Imprimir"),
          {QStringLiteral("CheckBox_Totdas= "), QStringLiteral("MaskEdit_MesDeReferencia=122026")}, {}, {}, 1}},
        {QStringLiteral("Fichasaguardandoentrega1"), relatorio},
        {QStringLiteral("Fichascomdatadeentregavencendo1"), relatorio},
        // Nothing is late on the clock of the test session.
        {QStringLiteral("Fichascomatraso1"), {.botao = QStringLiteral("BitBtn_Imprimir"), .campos = todas, .mensagens = {QStringLiteral("Sem Movimento")}}},
        {QStringLiteral("Fichascomatrasopororderpgina1"), {.botao = QStringLiteral("BitBtn_Imprimir"), .mensagens = {QStringLiteral("Sem Movimento")}}},
        {QStringLiteral("Fichasentreguesporempresa1"), relatorio},
        {QStringLiteral("FichaEmbarcadasAnalitico1"), relatorio},
        {QStringLiteral("QuantidadeFichasemREs1"), {.botao = QStringLiteral("BitBtn_Imprimir"), .campos = todas, .mensagens = {QStringLiteral("Sem Movimento...")}}},
        {QStringLiteral("Fichascomocorrncia1"), relatorio},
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
    // The company's own records: some waiting, some on a route, some on an open list.
    const teste::EmpresaDeTeste empresa = impressa.empresa;
    const QStringList fichas = d.fichas(empresa.periodo, d.usuarios(empresa, 4));
    d.roteiro({fichas[0]});
    d.relacao(d.veiculo(), {.fichas = {fichas[1], fichas[2]}});
    d.rua();
    d.rua({.cep = "20040-002", .pg = "07-B2", .nome = "RUA DA ASSEMBLEIA", .bairro = "CENTRO",
           .localidade = "RIO DE JANEIRO"});
}

void TestProgramaInteiro::preparar()
{
    montarDados();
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
    porta_.login(Admin, Senha);
    QVERIFY(principal_->entrar());
    aplicacao()->excecoes.clear();
}

void TestProgramaInteiro::preencher(QWidget &janela, const QStringList &campos)
{
    for (const QString &c : campos) {
        const QString nome = c.section(QLatin1Char('='), 0, 0);
        const QString texto = c.section(QLatin1Char('='), 1);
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
        }
        QTest::keyClicks(campo, texto);
    }
}

QStringList TestProgramaInteiro::fecharModais()
{
    QStringList fechados;
    while (QWidget *m = QApplication::activeModalWidget()) {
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
        if (qEnvironmentVariableIsSet("KTRM_LISTAR_CONTROLES")) {
            QStringList l;
            for (QAbstractButton *b : aberta->findChildren<QAbstractButton *>())
                l << b->objectName() + QLatin1Char('[') + b->text() + QLatin1Char(']');
            for (QWidget *w : aberta->findChildren<QWidget *>())
                if (qobject_cast<QLineEdit *>(w) || qobject_cast<QComboBox *>(w) || qobject_cast<QAbstractSpinBox *>(w))
                    l << w->metaObject()->className() + QStringLiteral(":") + w->objectName();
            qInfo().noquote() << janela << l.join(QLatin1Char(' '));
        }
        QTRY_VERIFY(aberta->isVisible());
        // Opened in the main window's default size, every field, button
        // and deciding column shows.
        const QStringList escondidos = foraDaVista(aberta, principal_->area());
        QVERIFY2(escondidos.isEmpty(), qPrintable(escondidos.join(QLatin1Char('\n'))));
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

    QCOMPARE(modais, modal.isEmpty() ? QStringList() : QStringList{modal});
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

int main(int argc, char *argv[])
{
    AplicacaoDoTeste app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    TestProgramaInteiro teste;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&teste, argc, argv);
}

#include "tst_programa_inteiro.moc"

#include "platform/db/banco.h"
#include "platform/db/catalogo.h"
#include "platform/db/plano.h"
#include "registers/regras_de_empresa.h"
#include "registers/consulta_cartoplam.h"
#include "registers/pesquisa_de_usuarios.h"
#include "registers/regras_de_usuario.h"
#include "registers/usuario.h"
#include "registers/usuario_consulta.h"
#include "registers/usuario_empresa.h"
#include "shell/contexto.h"
#include "shell/recusa.h"
#include "recusa_de_teste.h"
#include "support/caso_de_banco.h"
#include "support/controles.h"
#include "support/estacoes.h"
#include "support/programa_de_teste.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QtTest>
#include <mutex>

using namespace ktrm;
using teste::recusa;
using teste::filho;

namespace {

QString L(const char *texto) { return QString::fromUtf8(texto); }

// What a rule needs on another workstation's connection.
struct ContextoDaEstacao {
    ContextoDaEstacao(db::Banco &banco, const QString &pasta)
        : configuracao(pasta)
        , contexto(banco, configuracao, relogio)
    {
    }
    Configuracao configuracao;
    teste::RelogioFixo relogio;
    Contexto contexto;
};

}  // namespace

class TestUsuario : public teste::CasoDeBanco {
    Q_OBJECT

public:
    TestUsuario()
        : CasoDeBanco(QStringLiteral("usuario"), ComSessao::Sim)
    {
    }

private Q_SLOTS:
    void numeracaoRegistroEQuantidade();
    void gravarSemSairDoCampoAcertaRegistroEQuantidade();
    void historico_data();
    void historico();
    void restauracaoGuardaOEnderecoSubstituido();
    void transferencia();
    void paginaDoUsuario_data();
    void paginaDoUsuario();
    void ruaEscolhidaGravaNaHora_data();
    void ruaEscolhidaGravaNaHora();
    void pelasTeclasNaJanelaDoPrograma();
    void buscas_data();
    void buscas();
    void consultaNaoOfereceBairroNemEscrita();
    void nomePeloIndiceEUmaPagina();
    void mesmoUsuarioAlteradoEmDuasEstacoes();
    void alteracaoDeOutraEstacaoRecusada();
    void duasTransferenciasDoMesmoRegistro();
    void inclusaoDisputandoComExclusaoDaEmpresa();

private:
    LinhaDeUsuario novo(const QString &empresa, const QString &registro = L("123"))
    {
        return {{L("Empresa"), empresa}, {L("Registro"), registro}, {L("Nome"), L("MARIA DA SILVA")},
                {L("Endereco"), L("RUA A, 1")}, {L("Ativo"), L("SIM")}, {L("QuantidadeDeFichas"), 1}};
    }
    void encerrar() override
    {
        if (banco_->motor() == db::Motor::SQLite) {
            banco_->executar(L("DROP TRIGGER IF EXISTS recusa_historico"));
        } else {
            banco_->executar(L("DROP TRIGGER IF EXISTS recusa_historico ON UsuarioAlterado"));
            banco_->executar(L("DROP FUNCTION IF EXISTS recusa_historico()"));
        }
    }
    // A trigger that makes the server refuse the history rows (dropped by encerrar()).
    void recusarHistorico()
    {
        if (banco_->motor() == db::Motor::SQLite) {
            banco_->executar(L("CREATE TRIGGER recusa_historico BEFORE INSERT ON UsuarioAlterado "
                               "BEGIN SELECT RAISE(ABORT, 'historico recusado'); END"));
        } else {
            banco_->executar(L("CREATE OR REPLACE FUNCTION recusa_historico() RETURNS trigger AS $$ BEGIN "
                               "RAISE EXCEPTION 'historico recusado'; END $$ LANGUAGE plpgsql"));
            banco_->executar(L("CREATE TRIGGER recusa_historico BEFORE INSERT ON UsuarioAlterado "
                               "FOR EACH ROW EXECUTE FUNCTION recusa_historico()"));
        }
    }
    Contexto &ctx() { return s_->sessao; }
};

void TestUsuario::numeracaoRegistroEQuantidade()
{
    const auto empresa = dados().empresa();
    QCOMPARE(IncluirUsuario(ctx(), novo(empresa.codigo)), L("00000001"));
    QCOMPARE(numeroGuardado(L("USUARIO")), L("00000002"));
    QCOMPARE(lerLinhas(L("SELECT Registro, QuantidadeDeFichas FROM Usuario")), (QStringList{L("00000123"), L("0")}));
    QCOMPARE(IncluirUsuario(ctx(), novo(empresa.codigo, L("7"))), L("00000002"));
    // No history row for a new employee; the time is the server's.
    QCOMPARE(contar(L("UsuarioAlterado")), 0);
    QVERIFY(qAbs(db::comoDataHora(ler(L("SELECT Cadastro FROM Usuario WHERE Usuario = '00000001'")))
                     .secsTo(QDateTime::currentDateTime()))
            < 120);
    QCOMPARE(recusa([&] { IncluirUsuario(ctx(), novo(empresa.codigo, L("12A"))); }),
             L("'12A' não é um número inteiro válido"));
    QCOMPARE(recusa([&] { IncluirUsuario(ctx(), novo(L("99999"))); }), L("Usuário não incluido\rEmpresa não encontrada"));
    QCOMPARE(contar(L("Usuario")), 2);
}

// Bar buttons take no focus: Save comes with the registration still in its field.
void TestUsuario::gravarSemSairDoCampoAcertaRegistroEQuantidade()
{
    dados().empresa();
    TForm_Usuario janela(s_->sessao);
    janela.SpeedButton_NovoClick();
    filho<QLineEdit>(janela, "DBEdit_Registro")->setText(L("123"));
    filho<QLineEdit>(janela, "DBEdit4")->setText(L("JOSE"));
    filho<QLineEdit>(janela, "DBEdit_Quantidade")->setText(L("1"));
    filho<QPushButton>(janela, "SpeedButton_Gravar")->click();
    QCOMPARE(janela.estado(), TForm_Usuario::Estado::Navegando);
    QCOMPARE(lerLinhas(L("SELECT Usuario, Registro, QuantidadeDeFichas FROM Usuario")),
             (QStringList{L("00000001"), L("00000123"), L("0")}));
    // A new employee outside any search is listed alone.
    QCOMPARE(janela.pesquisa().total(), 1);
    QCOMPARE(filho<QLineEdit>(janela, "DBEdit_Registro")->text(), L("00000123"));
}

void TestUsuario::historico_data()
{
    QTest::addColumn<QString>("operacao");
    QTest::addColumn<bool>("comFicha");
    QTest::addColumn<bool>("falha");
    QTest::addColumn<QString>("mensagem");   // prefix of the refusal; "" = none
    QTest::newRow("alteracao") << "Alteração" << false << false << "";
    QTest::newRow("exclusao") << "Deletado" << false << false << "";
    QTest::newRow("exclusao com ficha") << "Deletado" << true << false
                                        << "Usuário não pode ser deletado, porque já tem movimento";
    QTest::newRow("falha no historico da alteracao") << "Alteração" << false << true << "Usuário não cadastrado\r";
    QTest::newRow("falha no historico da exclusao")
        << "Deletado" << false << true << "Usuário não pode ser deletado, porque já tem movimento\r";
}

void TestUsuario::historico()
{
    QFETCH(QString, operacao);
    QFETCH(bool, comFicha);
    QFETCH(bool, falha);
    QFETCH(QString, mensagem);
    auto d = dados();
    const auto empresa = d.empresa();
    const QString usuario = d.usuario(empresa, {.nome = L("ANA")});
    if (comFicha)
        d.ficha(empresa.periodo, usuario);
    if (falha)
        recusarHistorico();
    // Another workstation changed the name since this one read it: the
    // history holds the stored row, not what a window once loaded.
    banco_->executar(L("UPDATE Usuario SET Nome = 'ANA MARIA' WHERE Usuario = '%1'").arg(usuario));

    const bool altera = operacao == L("Alteração");
    LinhaDeUsuario linha = *LerUsuario(*banco_, usuario);
    linha[L("Nome")] = L("ANA PAULA");
    linha[L("Empresa")] = L("99999");   // never written by a change
    const QString r = recusa([&] {
        if (altera)
            AlterarUsuario(ctx(), usuario, linha);
        else
            ExcluirUsuario(ctx(), usuario);
    });
    QVERIFY2(mensagem.isEmpty() ? r.isEmpty() : r.startsWith(mensagem), qPrintable(r));
    const bool gravou = mensagem.isEmpty();
    QCOMPARE(contar(L("UsuarioAlterado")), gravou ? 1 : 0);
    const QString nomeGuardado = ler(L("SELECT Nome FROM Usuario WHERE Usuario = :u"), {{L("u"), usuario}}).toString();
    if (altera) {
        QCOMPARE(nomeGuardado, gravou ? L("ANA PAULA") : L("ANA MARIA"));
        QCOMPARE(ler(L("SELECT Empresa FROM Usuario")).toString(), empresa.codigo);
    } else {
        QCOMPARE(contar(L("Usuario")), gravou ? 0 : 1);
    }
    if (gravou)
        QCOMPARE(lerLinhas(L("SELECT Operacao, Login, Programa, Nome, Usuario, Empresa FROM UsuarioAlterado")),
                 (QStringList{operacao, L("TESTE"), L("Cadastro de usuários"), L("ANA MARIA"), usuario, empresa.codigo}));
    // A change of an employee deleted meanwhile writes nothing.
    QCOMPARE(recusa([&] { AlterarUsuario(ctx(), L("99999999"), linha); }), L("Usuário não cadastrado"));
    QCOMPARE(contar(L("UsuarioAlterado")), gravou ? 1 : 0);
}

void TestUsuario::restauracaoGuardaOEnderecoSubstituido()
{
    auto d = dados();
    const auto empresa = d.empresa();
    const QString usuario = d.usuario(empresa);
    LinhaDeUsuario linha = *LerUsuario(*banco_, usuario);
    const QString antigo = linha.value(L("Endereco")).toString();
    linha[L("Endereco")] = L("AVENIDA NOVA, 10");
    AlterarUsuario(ctx(), usuario, linha);

    TForm_Usuario janela(s_->sessao);
    janela.pesquisa().mostrarSo(usuario);
    filho<QTabWidget>(janela, "PageControl_Usuario")->setCurrentIndex(2);
    s_->dialogos.sim();
    filho<QPushButton>(janela, "BitBtn_Restaura")->click();
    QCOMPARE(s_->dialogos.mostrados.first(), L("Confirma a Restauração deste Endereço? "));
    QCOMPARE(ler(L("SELECT Endereco FROM Usuario")).toString(), antigo);
    QCOMPARE(lerLinhas(L("SELECT Operacao, Endereco FROM UsuarioAlterado ORDER BY Endereco")),
             (QStringList{L("Alteração"), L("AVENIDA NOVA, 10"), L("Alteração"), antigo}));
    QCOMPARE(janela.pesquisa().total(), 1);
}

void TestUsuario::transferencia()
{
    auto d = dados();
    const auto origem = d.empresa();
    const auto destino = d.empresa();
    const QString usuario = d.usuario(origem, {.registro = L("00000555"), .quantidadeDeFichas = 2});
    const QString novoCodigo = TransferirUsuario(ctx(), usuario, destino.codigo);
    QCOMPARE(lerLinhas(L("SELECT Usuario, Empresa, Ativo, QuantidadeDeFichas FROM Usuario ORDER BY Usuario")),
             (QStringList{usuario, origem.codigo, L("NAO"), L("2"), novoCodigo, destino.codigo, L("SIM"), L("0")}));
    QCOMPARE(contar(L("UsuarioAlterado")), 0);

    // The same registration again: refused, nothing changes.
    banco_->executar(L("UPDATE Usuario SET Ativo = 'SIM' WHERE Usuario = '%1'").arg(usuario));
    const QString numero = numeroGuardado(L("USUARIO"));
    QCOMPARE(recusa([&] { TransferirUsuario(ctx(), usuario, destino.codigo); }), L("Registro já Existe nesta Empresa"));
    QCOMPARE(contar(L("Usuario")), 2);
    QCOMPARE(contar(L("Usuario"), L("Ativo = 'SIM'")), 2);
    QCOMPARE(numeroGuardado(L("USUARIO")), numero);
    QCOMPARE(recusa([&] { TransferirUsuario(ctx(), usuario, {}); }), L("Escolha uma Empresa Destino"));
}

void TestUsuario::paginaDoUsuario_data()
{
    QTest::addColumn<QString>("pg");
    QTest::addColumn<QString>("pagina");
    QTest::newRow("dois digitos") << "12-A1" << "012-A-1";
    QTest::newRow("tres digitos") << "123-B2" << "123-B-2";
    QTest::newRow("um digito") << "7-B2" << "007-B-2";
    QTest::newRow("so a pagina") << "7" << "000--";
    QTest::newRow("vazio") << "" << "000--";
}

void TestUsuario::paginaDoUsuario()
{
    QFETCH(QString, pg);
    QFETCH(QString, pagina);
    QCOMPARE(PaginaDoUsuario(pg), pagina);
}

void TestUsuario::ruaEscolhidaGravaNaHora_data()
{
    QTest::addColumn<QString>("botao");
    QTest::addColumn<bool>("completo");
    QTest::newRow("so cep e pagina") << "BitBtn_Alterar" << false;
    QTest::newRow("endereco completo") << "BitBtn_Alterar" << true;
    QTest::newRow("cancelar") << "BitBtn_Cancelar" << false;
}

void TestUsuario::ruaEscolhidaGravaNaHora()
{
    QFETCH(QString, botao);
    QFETCH(bool, completo);
    auto d = dados();
    d.rua({.cep = L("01310-100"), .pg = L("12-A1")});
    const auto empresa = d.empresa();
    const QString usuario = d.usuario(empresa, {.nome = L("ANA")});
    TForm_Usuario janela(s_->sessao);
    janela.pesquisa().mostrarSo(usuario);
    // Typing under way when the street guide is asked.
    auto *nome = filho<QLineEdit>(janela, "DBEdit4");
    nome->setText(L("ANA LUCIA"));
    Q_EMIT nome->textEdited(nome->text());
    filho<QLineEdit>(janela, "DBEdit_Cep")->setText(L("01310100"));
    TForm_ConsultaCartoplam &seletor = *janela.consultaCartoplam();
    filho<QCheckBox>(seletor, "CheckBox_Completo")->setChecked(completo);
    const QByteArray b = botao.toLatin1();
    QTimer::singleShot(0, &seletor, [&] { filho<QPushButton>(seletor, b.constData())->click(); });
    janela.SpeedButton_CepClick();

    if (botao == QLatin1String("BitBtn_Cancelar")) {
        QCOMPARE(janela.estado(), TForm_Usuario::Estado::Editando);
        QCOMPARE(nome->text(), L("ANA LUCIA"));
        QCOMPARE(ler(L("SELECT Nome FROM Usuario")).toString(), L("ANA"));
        return;
    }
    QCOMPARE(janela.estado(), TForm_Usuario::Estado::Navegando);
    const QStringList esperado = completo ? QStringList{L("ANA LUCIA"), L("01310100"), L("012-A-1"),
                                                        L("AVENIDA PAULISTA"), L("BELA VISTA"), L("SAO PAULO"), L("SP")}
                                          : QStringList{L("ANA LUCIA"), L("01310100"), L("012-A-1"),
                                                        L("RUA DAS FLORES, 1"), L("CENTRO"), L("SAO PAULO"), L("SP")};
    QCOMPARE(lerLinhas(L("SELECT Nome, Cep, Pagina, Endereco, Bairro, Cidade, Uf FROM Usuario")), esperado);
    QCOMPARE(contar(L("UsuarioAlterado")), 1);
    QCOMPARE(s_->dialogos.mostrados,
             completo ? QStringList{L("Você Optou por Alterar Todo o Endereço, não se Esqueça de Adicionar o Numero")}
                      : QStringList{});
}

// By keys, as the program opens the window on an 800 x 600 screen: typing
// starts in the search, the entry page shows every field and label whole,
// and the page field takes the guide's pages through its mask.
void TestUsuario::pelasTeclasNaJanelaDoPrograma()
{
    auto d = dados();
    const auto empresa = d.empresa();
    const QString ana = d.usuario(empresa, {.nome = L("ANA")});
    const QString bia = d.usuario(empresa, {.nome = L("BIA")});
    // A page in another form (an import's) and none at all.
    db::Comando(*banco_, L("UPDATE Usuario SET Pagina = CASE WHEN Usuario = :U THEN '12-A1' ELSE NULL END"))
        .bind(L("U"), ana)
        .executar();
    teste::ProgramaDeTeste programa;
    // The lookup opens in its search too.
    QWidget *consulta = programa.abrir(L("Form_UsuarioConsulta"), [this] { return new TForm_UsuarioConsulta(s_->sessao); });
    QVERIFY(consulta);
    QTRY_COMPARE(QApplication::focusWidget(), filho<QLineEdit>(*consulta, "Edit_Consultar"));
    consulta->close();
    auto *janela =
        static_cast<TForm_Usuario *>(programa.abrir(L("Form_Usuario"), [this] { return new TForm_Usuario(s_->sessao); }));
    QVERIFY(janela);

    auto *consultar = filho<QLineEdit>(*janela, "Edit_Consultar");
    QTRY_COMPARE(QApplication::focusWidget(), consultar);
    QTest::keyClicks(consultar, L("ANA"));
    QTest::keyClick(consultar, Qt::Key_Return);
    QCOMPARE(janela->pesquisa().total(), 1);

    // A change of the name keeps the page the mask cannot show as stored.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    QCOMPARE(filho<QTabWidget>(*janela, "PageControl_Usuario")->currentWidget(),
             filho<QWidget>(*janela, "TabSheet_Manutencao"));
    auto *nome = filho<QLineEdit>(*janela, "DBEdit4");
    nome->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(nome, L(" MARIA"));
    filho<QPushButton>(*janela, "SpeedButton_Gravar")->click();
    QCOMPARE(lerLinhas(L("SELECT Nome, Pagina FROM Usuario WHERE Usuario = '%1'").arg(ana)),
             (QStringList{L("ANA MARIA"), L("12-A1")}));

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_N, Qt::AltModifier);
    auto *registro = filho<QLineEdit>(*janela, "DBEdit_Registro");
    QTRY_COMPARE(QApplication::focusWidget(), registro);
    QTest::keyClicks(registro, L("77"));
    QTest::keyClick(registro, Qt::Key_Return);
    QTRY_COMPARE(QApplication::focusWidget(), nome);
    QTest::keyClicks(nome, L("CARLA"));
    auto *pagina = filho<QLineEdit>(*janela, "DBEdit_Pagina");
    pagina->setFocus(Qt::MouseFocusReason);
    pagina->setCursorPosition(0);
    QTest::keyClicks(pagina, L("012a1"));
    QCOMPARE(pagina->displayText(), L("012-A-1"));

    // The whole width of the page: no label cut on its left, no field on its right.
    auto *rolagem = filho<QWidget>(*janela, "TabSheet_Manutencao")->findChild<QScrollArea *>();
    QVERIFY(rolagem);
    QVERIFY(!rolagem->horizontalScrollBar()->isVisible() || rolagem->horizontalScrollBar()->maximum() == 0);
    for (QWidget *w : rolagem->widget()->findChildren<QWidget *>()) {
        if (!w->isVisible() || !(qobject_cast<QLabel *>(w) || qobject_cast<QLineEdit *>(w)))
            continue;
        const QRect onde(w->mapTo(rolagem->viewport(), QPoint(0, 0)), w->size());
        QVERIFY2(onde.left() >= 0 && onde.right() < rolagem->viewport()->width(), qPrintable(w->objectName()));
    }

    filho<QPushButton>(*janela, "SpeedButton_Gravar")->click();
    QCOMPARE(s_->dialogos.mostrados, QStringList{});
    QCOMPARE(lerLinhas(L("SELECT Registro, Nome, Pagina FROM Usuario WHERE Nome = 'CARLA'")),
             (QStringList{L("00000077"), L("CARLA"), L("012-A-1")}));
    // A page left empty is none, not the mask's dashes.
    janela->pesquisa().mostrarSo(bia);
    nome->setFocus(Qt::MouseFocusReason);
    QTest::keyClicks(nome, L("NCA"));
    filho<QPushButton>(*janela, "SpeedButton_Gravar")->click();
    QCOMPARE(lerLinhas(L("SELECT Nome, COALESCE(Pagina, '') FROM Usuario WHERE Usuario = '%1'").arg(bia)),
             (QStringList{L("BIANCA"), QString()}));
}

void TestUsuario::buscas_data()
{
    QTest::addColumn<QString>("criterio");
    QTest::addColumn<QString>("texto");   // "Por Empresa": the picker's option
    QTest::addColumn<QString>("mostrado");
    QTest::addColumn<int>("total");
    QTest::newRow("nome minusculas") << "Por Nome" << "joao" << "joao" << 2;
    QTest::newRow("endereco") << "Por Endereço" << "RUA DAS FLORES, 2" << "RUA DAS FLORES, 2" << 1;
    QTest::newRow("registro") << "Por Registro" << "12" << "00000012" << 1;
    QTest::newRow("registro nao numerico") << "Por Registro" << "1A" << "!" << 0;
    QTest::newRow("codigo") << "Por Código" << "2" << "00000002" << 1;
    QTest::newRow("pagina") << "Por Página" << "123" << "123" << 4;
    QTest::newRow("bairro") << "Por Bairro" << " CEN" << "CEN" << 4;
    QTest::newRow("nada") << "Por Nome" << "ZZZ" << "ZZZ" << 0;
    QTest::newRow("empresa ativos") << "Por Empresa" << "Ativos" << "" << 2;
    QTest::newRow("empresa inativos") << "Por Empresa" << "Inativos" << "" << 1;
    QTest::newRow("empresa todos") << "Por Empresa" << "Todos" << "" << 3;
}

void TestUsuario::buscas()
{
    QFETCH(QString, criterio);
    QFETCH(QString, texto);
    QFETCH(QString, mostrado);
    QFETCH(int, total);
    auto d = dados();
    const auto empresa = d.empresa();
    d.usuario(empresa, {.nome = L("JOAO SILVA"), .registro = L("00000012")});
    d.usuario(empresa, {.nome = L("JOAO SOUZA"), .registro = L("00000034")});
    d.usuario(empresa, {.nome = L("PEDRO"), .ativo = L("NAO")});
    d.usuario(d.empresa(), {.nome = L("OUTRA EMPRESA")});   // never in the company's list

    QWidget janela;
    ui::SaidaDeCampo saida(janela);
    PesquisaDeUsuarios pesquisa(s_->sessao, {}, saida, &janela);
    auto *rotulo = filho<QLineEdit>(janela, "RxCalcEdit_Usuarios");
    if (criterio == criterio_de_usuario::Empresa) {
        auto &seletor = *pesquisa.seletorDeEmpresa();
        filho<QLineEdit>(seletor, "Edit_Fantasia")->setText(L("EMPRESA 00001"));
        seletor.pesquisar();
        filho<QComboBox>(seletor, "ComboBox_Opcao")->setCurrentText(texto);
        QTimer::singleShot(0, &seletor, [&] { filho<QPushButton>(seletor, "BitBtn2")->click(); });
        pesquisa.criterios()->setCurrentText(criterio);
        pesquisa.SpeedButton_EmpresaClick();
        QCOMPARE(pesquisa.empresaDaBusca(), L("RAZAO SOCIAL 00001"));
    } else {
        pesquisa.criterios()->setCurrentText(criterio);
        pesquisa.campoConsultar()->setText(texto);
        pesquisa.Edit_ConsultarExit();
        if (mostrado == QLatin1String("!")) {
            QCOMPARE(s_->dialogos.mostrados, QStringList{L("'1A' não é um número inteiro válido")});
            return;
        }
        QCOMPARE(pesquisa.campoConsultar()->text(), mostrado);
    }
    QCOMPARE(pesquisa.total(), total);
    QCOMPARE(pesquisa.lista()->rowCount(), total);
    QCOMPARE(rotulo->text(), QString::number(total));
    QCOMPARE(s_->dialogos.mostrados, total ? QStringList{} : QStringList{L("Usuário não encontrado")});
}

void TestUsuario::consultaNaoOfereceBairroNemEscrita()
{
    TForm_UsuarioConsulta consulta(s_->sessao);
    auto *criterios = filho<QComboBox>(consulta, "ComboBox_Ordem");
    QCOMPARE(criterios->count(), 6);
    QCOMPARE(criterios->findText(L("Por Bairro")), -1);
    for (const char *botao : {"SpeedButton_Novo", "SpeedButton_Gravar", "SpeedButton_Cancelar", "SpeedButton_Excluir"})
        QVERIFY2(!consulta.findChild<QWidget *>(QString::fromLatin1(botao)), botao);
    for (QLineEdit *campo : consulta.findChildren<QLineEdit *>())
        if (campo->window() == &consulta && campo->objectName() != QLatin1String("Edit_Consultar"))
            QVERIFY2(campo->isReadOnly(), qPrintable(campo->objectName()));
}

void TestUsuario::nomePeloIndiceEUmaPagina()
{
    const auto empresa = dados().empresa();
    dados().usuariosEmMassa(empresa, 200000);
    db::atualizarEstatisticas(*banco_);
    const db::ConsultaPaginada c =
        ConsultaDeUsuarios(banco_->dialeto(), BuscaPorTexto(criterio_de_usuario::Nome, L("FUNCIONARIO 0001")));
    QStringList ordem;
    for (const auto &o : c.ordem)
        ordem << o.expressao;
    const QStringList plano = db::plano(
        *banco_, L("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT 300").arg(c.selecao, c.origem, c.condicao, ordem.join(L(", "))),
        c.parametros);
    QVERIFY2(db::planoUsaIndice(plano, L("IX_Usuario_NomeBusca")), qPrintable(plano.join('\n')));

    db::ModeloPaginado lista(*banco_, c);
    lista.abrir();
    QCOMPARE(lista.total(), 10000);
    QCOMPARE(lista.paginasLidas(), 1);
    QCOMPARE(lista.rowCount(), db::ModeloPaginado::TamanhoPadrao);
    QCOMPARE(lista.valor(0, L("Nome")).toString(), L("FUNCIONARIO 00010000"));
}

void TestUsuario::mesmoUsuarioAlteradoEmDuasEstacoes()
{
    const auto empresa = dados().empresa();
    const QString usuario = dados().usuario(empresa, {.nome = L("ORIGINAL")});
    const QStringList erros = teste::emEstacoesSimultaneas(
        2, [&] { return base_.conectar(); },
        [&](int e, db::Banco &banco) {
            ContextoDaEstacao estacao(banco, s_->pasta.path());
            Contexto &contexto = estacao.contexto;
            LinhaDeUsuario linha = *LerUsuario(banco, usuario);
            linha[L("Nome")] = e == 0 ? L("PRIMEIRA") : L("SEGUNDA");
            AlterarUsuario(contexto, usuario, linha);
        });
    QVERIFY2(erros.isEmpty(), qPrintable(erros.join('\n')));
    const QString final_ = ler(L("SELECT Nome FROM Usuario")).toString();
    const QStringList antigos = lerLinhas(L("SELECT Nome FROM UsuarioAlterado ORDER BY DataAlteracao, Nome"));
    QCOMPARE(antigos.size(), 2);
    // One history row holds the original, the other what the first change stored.
    QVERIFY(antigos.contains(L("ORIGINAL")));
    QCOMPARE(QStringList(antigos).removeAll(L("ORIGINAL")), 1);
    QVERIFY(antigos.contains(final_ == L("PRIMEIRA") ? L("SEGUNDA") : L("PRIMEIRA")));
}

// B saves an employee that A is showing; A, still showing the old row,
// saves another field: refused, nothing of A's written (no history row
// either), B's change kept.
void TestUsuario::alteracaoDeOutraEstacaoRecusada()
{
    const auto empresa = dados().empresa();
    const QString usuario = dados().usuario(empresa, {.nome = L("ORIGINAL")});
    const LinhaDeUsuario lidaPorA = *LerUsuario(*banco_, usuario);
    auto outra = base_.conectar();
    {
        ContextoDaEstacao b(*outra, s_->pasta.path());
        const LinhaDeUsuario lidaPorB = *LerUsuario(*outra, usuario);
        LinhaDeUsuario deB = lidaPorB;
        deB[L("Nome")] = L("NOME DE B");
        AlterarUsuario(b.contexto, usuario, deB, lidaPorB);
    }
    LinhaDeUsuario deA = lidaPorA;
    deA[L("Fone")] = L("(11) 5555-0101");
    try {
        AlterarUsuario(ctx(), usuario, deA, lidaPorA);
        QFAIL("gravou por cima da outra estação");
    } catch (const AlteradaEmOutraEstacao &r) {
        QCOMPARE(r.mensagem(), L("O Usuário %1 foi alterado em outra estação.").arg(usuario));
    }
    QCOMPARE(lerLinhas(L("SELECT Nome, Fone FROM Usuario")), (QStringList{L("NOME DE B"), lidaPorA.value(L("Fone")).toString()}));
    QCOMPARE(contar(L("UsuarioAlterado")), 1);
    // Read again, A's change goes through.
    const LinhaDeUsuario deNovo = *LerUsuario(*banco_, usuario);
    deA = deNovo;
    deA[L("Fone")] = L("(11) 5555-0101");
    AlterarUsuario(ctx(), usuario, deA, deNovo);
    QCOMPARE(ler(L("SELECT Fone FROM Usuario")).toString(), L("(11) 5555-0101"));
}

void TestUsuario::duasTransferenciasDoMesmoRegistro()
{
    auto d = dados();
    const auto origem = d.empresa();
    const auto destino = d.empresa();
    const QString a = d.usuario(origem, {.registro = L("00000777")});
    const QString b = d.usuario(d.empresa(), {.registro = L("00000777")});
    QStringList recusas;
    std::mutex trava;
    const QStringList erros = teste::emEstacoesSimultaneas(
        2, [&] { return base_.conectar(); },
        [&](int e, db::Banco &banco) {
            ContextoDaEstacao estacao(banco, s_->pasta.path());
            Contexto &contexto = estacao.contexto;
            try {
                TransferirUsuario(contexto, e == 0 ? a : b, destino.codigo);
            } catch (const Recusa &r) {
                std::lock_guard<std::mutex> l(trava);
                recusas << r.mensagem();
            }
        });
    QVERIFY2(erros.isEmpty(), qPrintable(erros.join('\n')));
    QCOMPARE(recusas, QStringList{L("Registro já Existe nesta Empresa")});
    QCOMPARE(contar(L("Usuario"), L("Empresa = :e"), {{L("e"), destino.codigo}}), 1);
}

void TestUsuario::inclusaoDisputandoComExclusaoDaEmpresa()
{
    // Either the employee comes first and the company stays, or the company
    // goes first and the employee is refused: never an employee of a missing company.
    for (int rodada = 0; rodada < 4; ++rodada) {
        const auto empresa = dados().empresa();
        banco_->executar(L("DELETE FROM EmpresaPeriodo WHERE Empresa = '%1'").arg(empresa.codigo));
        QStringList recusas;
        std::mutex trava;
        const QStringList erros = teste::emEstacoesSimultaneas(
            2, [&] { return base_.conectar(); },
            [&](int e, db::Banco &banco) {
                ContextoDaEstacao estacao(banco, s_->pasta.path());
                Contexto &contexto = estacao.contexto;
                try {
                    if (e == 0) {
                        Cadastro empresas(contexto, cadastroDeEmpresas());
                        empresas.pesquisar(1, empresa.codigo);
                        empresas.excluir();
                    } else {
                        IncluirUsuario(contexto, novo(empresa.codigo));
                    }
                } catch (const Recusa &r) {
                    std::lock_guard<std::mutex> l(trava);
                    recusas << r.mensagem();
                }
            });
        QVERIFY2(erros.isEmpty(), qPrintable(erros.join('\n')));
        QCOMPARE(recusas.size(), 1);
        const int empresas = contar(L("Empresa"), L("Empresa = :e"), {{L("e"), empresa.codigo}});
        QCOMPARE(contar(L("Usuario"), L("Empresa = :e"), {{L("e"), empresa.codigo}}), empresas);
    }
}

QTEST_MAIN(TestUsuario)
#include "tst_usuario.moc"

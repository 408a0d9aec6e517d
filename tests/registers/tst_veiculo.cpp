/*
 * Exercises the vehicle register against a real test database: searching, filling in the driver,
 * inserting, deleting, and saving when another workstation has touched the same row. A typical
 * test stores rows through dados() or plain SQL, opens a Cadastro built on cadastroDeVeiculos(),
 * changes fields with definir and calls gravar, then compares both the register's own view and the
 * table read back by SQL. Rows must be stored before abrir, and where two workstations compete,
 * the first must have opened before the second saves, or there is no stale row to detect. The last
 * two tests drive the same register through its window by keys and mouse. Row counts and SELECTs
 * without a WHERE rely on Veiculo holding just what the test put there.
 */
#include "platform/db/banco.h"
#include "platform/db/gravador.h"
#include "registers/regras_de_veiculo.h"
#include "registers/veiculo.h"
#include "shell/configuracao.h"
#include "shell/contexto.h"
#include "shell/recusa.h"
#include "recusa_de_teste.h"
#include "support/caso_de_banco.h"
#include "support/controles.h"
#include "support/estacoes.h"
#include "support/programa_de_teste.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTableView>
#include <QtTest>

using namespace ktrm;
using teste::recusa;

class TestVeiculo : public teste::CasoDeBanco {
    Q_OBJECT

public:
    // The session is requested because the tests reach the register through s_->sessao and borrow
    // s_->pasta for further workstations.
    TestVeiculo()
        : CasoDeBanco(QStringLiteral("veiculo"), ComSessao::Sim)
    {
    }

private Q_SLOTS:
    void pesquisa_data();
    void pesquisa();
    void preenchimentoDoMotorista_data();
    void preenchimentoDoMotorista();
    void inclusaoComHoraDoServidorEPlacaQueNaoMuda();
    void placaRepetidaRecusada();
    void exclusaoRecusadaComRelacaoDeEntrega();
    void mesmaPlacaEmDuasEstacoes();
    void alteracaoDeOutraEstacao_data();
    void alteracaoDeOutraEstacao();
    void linhaComoFoiLidaAindaSeGrava_data();
    void linhaComoFoiLidaAindaSeGrava();
    void janelaMostraAAlteracaoDeOutraEstacao();
    void abreNaBuscaEmVista();

private:
    // A workstation of its own on the test database, with its own register.
    struct Estacao {
        // The connection is passed in by the caller and must outlive this object; the callers
        // declare it first, so it is destroyed last.
        explicit Estacao(db::Banco &banco, const QString &pasta)
            : configuracao(pasta)
            , contexto(banco, configuracao, relogio)
            , veiculos(contexto, cadastroDeVeiculos())
        {
            // Opening here fixes the moment at which this workstation reads its rows: whatever is
            // stored before construction is seen, and callers can call definir at once on the
            // current row.
            veiculos.abrir();
        }
        // Members are built in declaration order, and contexto takes configuracao and relogio
        // while veiculos takes contexto, so this order must not change.
        Configuracao configuracao;
        teste::RelogioFixo relogio;
        Contexto contexto;
        Cadastro veiculos;
    };

    // Inserts one vehicle through the register itself, so plate formatting and refusals apply. A
    // Recusa thrown by gravar passes through to the caller, with the register still inserting.
    void incluir(Cadastro &veiculos, const QString &placa)
    {
        veiculos.novo();
        veiculos.definir(QStringLiteral("Placa"), placa);
        veiculos.definir(QStringLiteral("Ativo"), QStringLiteral("SIM"));
        veiculos.gravar();
    }
};

void TestVeiculo::pesquisa_data()
{
    QTest::addColumn<int>("criterio");
    QTest::addColumn<QString>("texto");
    // What pesquisar hands back, which may differ from what was typed: "abc1234" comes back as
    // "ABC-1234", while a driver's name comes back unchanged.
    QTest::addColumn<QString>("mostrado");
    QTest::addColumn<QStringList>("placas");
    QTest::newRow("placa com traco") << 0 << "ABC-1234" << "ABC-1234" << QStringList{"ABC-1234"};
    QTest::newRow("placa sem traco") << 0 << "abc1234" << "ABC-1234" << QStringList{"ABC-1234"};
    QTest::newRow("placa de duas letras") << 0 << "kt-77" << "KT-77" << QStringList{"KT-77"};
    // Matches JOSE and JOAO by their beginning, whatever the case. The expected order is also
    // checked: sorting by driver would put JOAO, and so KT-77, first.
    QTest::newRow("motorista em minusculas") << 1 << "jo" << "jo" << QStringList{"ABC-1234", "KT-77"};
    QTest::newRow("proprietario") << 2 << "transportes x" << "transportes x" << QStringList{"XYZ-0001"};
    // Picks rows by Ativo rather than by text, so the empty text still leaves just the vehicle
    // stored with NAO.
    QTest::newRow("Inativos") << 5 << "" << "" << QStringList{"XYZ-0001"};
    // A search without a match leaves an empty list; it is not a refusal.
    QTest::newRow("nenhum") << 0 << "ZZZ-9999" << "ZZZ-9999" << QStringList{};
}

void TestVeiculo::pesquisa()
{
    QFETCH(int, criterio);
    QFETCH(QString, texto);
    QFETCH(QString, mostrado);
    QFETCH(QStringList, placas);
    auto d = dados();
    d.veiculo({.placa = QStringLiteral("ABC-1234"), .motorista = QStringLiteral("JOSE")});
    d.veiculo({.placa = QStringLiteral("KT-77"), .motorista = QStringLiteral("JOAO")});
    d.veiculo({.placa = QStringLiteral("XYZ-0001"), .motorista = QStringLiteral("ANA"), .ativo = QStringLiteral("NAO")});
    db::Comando(*banco_, QStringLiteral("UPDATE Veiculo SET ProNome = 'TRANSPORTES X' WHERE Placa = 'XYZ-0001'")).executar();

    Cadastro veiculos(s_->sessao, cadastroDeVeiculos());
    veiculos.abrir();
    // Criteria 0 to 2 wait for a text, while those from 3 up list as soon as they are chosen; of
    // the latter, the table exercises 5.
    QCOMPARE(veiculos.listaAoEscolher(criterio), criterio >= 3);
    QCOMPARE(veiculos.pesquisar(criterio, texto), mostrado);
    QStringList obtidas;
    // Reads the plate by position, so it depends on Placa being the first column of the register's
    // rows.
    for (const QVariantList &linha : veiculos.linhas().linhas())
        obtidas << linha.value(0).toString();
    QCOMPARE(obtidas, placas);
}

void TestVeiculo::preenchimentoDoMotorista_data()
{
    QTest::addColumn<QString>("cpf");
    QTest::addColumn<bool>("editandoOOutro");
    // The result expected from PreencherMotorista, which tells whether the CPF is right and is
    // independent of whether a name was filled in.
    QTest::addColumn<bool>("certo");
    QTest::addColumn<QString>("nome");
    QTest::newRow("outro veiculo, mesmo cpf") << "111.444.777-35" << false << true << "MOTORISTA NOVO";
    // The check digits of 111.444.777 are 35, so 00 makes the call return false; the name is
    // nevertheless taken from the vehicle holding the same number.
    QTest::newRow("cpf errado ainda preenche") << "111.444.777-00" << false << false << "MOTORISTA NOVO";
    // Here the edited vehicle is the sole holder of the CPF typed, so there is nobody to copy from
    // and the typed name stays.
    QTest::newRow("o proprio veiculo nao conta") << "111.444.777-35" << true << true << "DIGITADO";
}

void TestVeiculo::preenchimentoDoMotorista()
{
    QFETCH(QString, cpf);
    QFETCH(bool, editandoOOutro);
    QFETCH(bool, certo);
    QFETCH(QString, nome);
    auto d = dados();
    d.veiculo({.placa = QStringLiteral("AAA-0001"), .motorista = QStringLiteral("MOTORISTA ANTIGO"),
               .cpfDoMotorista = cpf});
    d.veiculo({.placa = QStringLiteral("AAA-0002"), .motorista = QStringLiteral("MOTORISTA NOVO"), .cpfDoMotorista = cpf});
    // The most recently registered match is taken.
    db::Comando(*banco_, QStringLiteral("UPDATE Veiculo SET Cadastro = :c WHERE Placa = 'AAA-0002'"))
        .bind(QStringLiteral("c"), QDateTime(QDate(2027, 1, 2), QTime(8, 0)))
        .executar();
    // Gives AAA-0002 a CPF that AAA-0001 does not have, which is what the editing case needs; the
    // other cases put the shared CPF back just below.
    db::Comando(*banco_, QStringLiteral("UPDATE Veiculo SET MotCpf = '123.456.789-09' WHERE Placa = 'AAA-0002'"))
        .executar();
    if (!editandoOOutro)
        db::Comando(*banco_, QStringLiteral("UPDATE Veiculo SET MotCpf = :c WHERE Placa = 'AAA-0002'"))
            .bind(QStringLiteral("c"), cpf)
            .executar();

    Cadastro veiculos(s_->sessao, cadastroDeVeiculos());
    veiculos.abrir();
    if (editandoOOutro) {
        // Index 1 is the second row, AAA-0002, so this relies on the rows coming in plate order.
        QVERIFY(veiculos.irPara(1));
        // A name that neither stored vehicle has, so the final comparison shows whether the field
        // was overwritten or left alone.
        veiculos.definir(QStringLiteral("MotNome"), QStringLiteral("DIGITADO"));
    } else {
        veiculos.novo();
        veiculos.definir(QStringLiteral("MotNome"), QStringLiteral("DIGITADO"));
    }
    veiculos.definir(QStringLiteral("MotCpf"), editandoOOutro ? QStringLiteral("123.456.789-09") : cpf);
    // Must come before the name is read, since this call is what fills MotNome in.
    QCOMPARE(PreencherMotorista(veiculos), certo);
    QCOMPARE(veiculos.valor(QStringLiteral("MotNome")).toString(), nome);
}

void TestVeiculo::inclusaoComHoraDoServidorEPlacaQueNaoMuda()
{
    Cadastro veiculos(s_->sessao, cadastroDeVeiculos());
    veiculos.abrir();
    // The second taken off leaves room for a stored time that is slightly coarser than the clock
    // reading. The upper limit below is therefore 59 seconds after this reading.
    const QDateTime antes = s_->sessao.dataHoraServidor().addSecs(-1);
    // Typed in lower case without a dash, to show that the register turns it into KTA-1234.
    incluir(veiculos, QStringLiteral("kta1234"));
    QCOMPARE(veiculos.valor(QStringLiteral("Placa")).toString(), QStringLiteral("KTA-1234"));
    const QDateTime cadastro = db::comoDataHora(ler(QStringLiteral("SELECT Cadastro FROM Veiculo")));
    QVERIFY2(cadastro >= antes && cadastro <= antes.addSecs(60), qPrintable(cadastro.toString()));

    // A plate typed over a stored vehicle is never stored.
    veiculos.definir(QStringLiteral("Placa"), QStringLiteral("OUT-9999"));
    // A legitimate change made together with the plate: finding FIAT stored proves the save did
    // happen, so the unchanged plate is not just the effect of nothing being written.
    veiculos.definir(QStringLiteral("Marca"), QStringLiteral("fiat"));
    veiculos.gravar();
    QCOMPARE(lerLinhas(QStringLiteral("SELECT Placa, Marca FROM Veiculo")),
             (QStringList{QStringLiteral("KTA-1234"), QStringLiteral("FIAT")}));
}

void TestVeiculo::placaRepetidaRecusada()
{
    dados().veiculo({.placa = QStringLiteral("KTA-1234")});
    Cadastro veiculos(s_->sessao, cadastroDeVeiculos());
    veiculos.abrir();
    const QString r = recusa([&] { incluir(veiculos, QStringLiteral("KTA-1234")); });
    // The fixed part, with its carriage return, is 21 characters long, so a size above 22 demands
    // that a reason follows it, even if a line feed comes in between.
    QVERIFY2(r.startsWith(QStringLiteral("Veículo não incluido\r")) && r.size() > 22, qPrintable(r));
    // The refusal does not close the insertion: the register stays in the inserting state.
    QCOMPARE(veiculos.estado(), Cadastro::Estado::Inserindo);
    QCOMPARE(contar(QStringLiteral("Veiculo")), 1);
}

void TestVeiculo::exclusaoRecusadaComRelacaoDeEntrega()
{
    const QString placa = dados().veiculo();
    // The delivery row refers to the vehicle by its plate, which is enough to block the deletion.
    db::inserir(*banco_, QStringLiteral("RelacaoDeEntrega"),
                {{QStringLiteral("SerieRelacaoEntrega"), QStringLiteral("ENT")},
                 {QStringLiteral("RelacaoEntrega"), QStringLiteral("000001")},
                 {QStringLiteral("Placa"), placa}});
    Cadastro veiculos(s_->sessao, cadastroDeVeiculos());
    veiculos.abrir();
    QCOMPARE(recusa([&] { veiculos.excluir(); }), QStringLiteral("Veículo não poderá ser excluído"));
    db::Comando(*banco_, QStringLiteral("DELETE FROM RelacaoDeEntrega")).executar();
    // The same register, not reopened, now deletes: the refusal left it on the vehicle, and the
    // check is made again on each attempt.
    veiculos.excluir();
    QCOMPARE(contar(QStringLiteral("Veiculo")), 0);
}

// Two workstations insert the same plate at once. Whichever loses must get the ordinary refusal,
// not a raw database error, and one row must remain.
void TestVeiculo::mesmaPlacaEmDuasEstacoes()
{
    QStringList recusas;
    // Both workstations may add to recusas at the same time, so the append is done under this
    // lock.
    std::mutex trava;
    const QStringList erros = teste::emEstacoesSimultaneas(
        2, [&] { return base_.conectar(); },
        [&](int, db::Banco &banco) {
            // Configuration, clock, context and register are built inside the lambda, so the
            // workstations share none of these objects, just the folder and the database.
            Configuracao configuracao(s_->pasta.path());
            teste::RelogioFixo relogio;
            Contexto contexto(banco, configuracao, relogio);
            Cadastro veiculos(contexto, cadastroDeVeiculos());
            try {
                incluir(veiculos, QStringLiteral("DUP-0001"));
            } catch (const Recusa &r) {
                std::lock_guard<std::mutex> l(trava);
                recusas << r.mensagem();
            }
        });
    QVERIFY2(erros.isEmpty(), qPrintable(erros.join(QLatin1Char('\n'))));
    // The count is checked without saying which workstation lost, since that depends on timing. It
    // also protects the first() below, as a failed comparison leaves the test.
    QCOMPARE(recusas.size(), 1);
    QVERIFY(recusas.first().startsWith(QStringLiteral("Veículo não incluido\r")));
    QCOMPARE(contar(QStringLiteral("Veiculo")), 1);
}

// Workstation B saves a vehicle that A is showing; A, still showing the old
// row, saves a change of its own to another column: refused, nothing of A's
// written, B's change kept and A shown the row as it now stands. A's save
// then goes through.
void TestVeiculo::alteracaoDeOutraEstacao_data()
{
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QVariant>("deB");   // what B types
    QTest::addColumn<QVariant>("guardado");
    QTest::newRow("motorista") << "MotNome" << QVariant("OUTRO MOTORISTA") << QVariant("OUTRO MOTORISTA");
    // Clearing a field stores null rather than an empty text, hence the empty QVariant expected.
    QTest::newRow("fone apagado") << "MotFone" << QVariant("") << QVariant();
    QTest::newRow("validade da cnh") << "ValidadeCnh" << QVariant(QDate(2028, 3, 1)) << QVariant(QDate(2028, 3, 1));
    QTest::newRow("ativo") << "Ativo" << QVariant("NAO") << QVariant("NAO");
}

void TestVeiculo::alteracaoDeOutraEstacao()
{
    QFETCH(QString, coluna);
    QFETCH(QVariant, deB);
    QFETCH(QVariant, guardado);
    const QString placa = dados().veiculo({.placa = QStringLiteral("ABC-1234")});
    // A column name cannot be bound as a parameter, so it is put into the SQL text; the plate is
    // bound.
    const auto lerColuna = [&](const QString &c) {
        return ler(QStringLiteral("SELECT %1 FROM Veiculo WHERE Placa = :p").arg(c), {{QStringLiteral("p"), placa}});
    };
    // Brings values to one form before comparing, since a date may come back from the database in
    // another type. Validade columns become a QDate, a null becomes an empty QVariant, and the
    // rest becomes text.
    const auto comoGuardado = [&](const QVariant &v) {
        return v.typeId() == QMetaType::QDate || coluna.startsWith(QLatin1String("Validade"))
                   ? QVariant(db::comoData(v)) : v.isNull() ? QVariant() : QVariant(v.toString());
    };

    Cadastro a(s_->sessao, cadastroDeVeiculos());
    // A must read the row before B saves; opened later, it would already hold B's value and its
    // save would be accepted.
    a.abrir();
    auto outra = base_.conectar();
    Estacao b(*outra, s_->pasta.path());
    b.veiculos.definir(coluna, deB);
    b.veiculos.gravar();
    QCOMPARE(comoGuardado(lerColuna(coluna)), guardado);

    // A different column from B's on purpose: a check limited to the columns A changed would miss
    // the conflict.
    a.definir(QStringLiteral("Cor"), QStringLiteral("AZUL"));
    try {
        a.gravar();
        QFAIL("gravou por cima da outra estação");
    } catch (const AlteradaEmOutraEstacao &r) {
        QCOMPARE(r.mensagem(), QStringLiteral("O Veículo ABC-1234 foi alterado em outra estação."));
    }
    // BRANCA is the colour the test vehicle was stored with, so A's AZUL did not reach the table.
    QCOMPARE(lerColuna(QStringLiteral("Cor")).toString(), QStringLiteral("BRANCA"));
    QCOMPARE(comoGuardado(lerColuna(coluna)), guardado);
    // A shows the row as it now stands, browsing.
    QCOMPARE(int(a.estado()), int(Cadastro::Estado::Navegando));
    QCOMPARE(comoGuardado(a.valor(coluna)), guardado);
    QCOMPARE(a.valor(QStringLiteral("Cor")).toString(), QStringLiteral("BRANCA"));
    // The list of rows is checked apart from the current record, as both must have been refreshed.
    QCOMPARE(comoGuardado(a.linhas().valor(a.atual(), coluna)), guardado);

    // The refusal discarded A's AZUL, so it is set again. No reopening is needed, because A now
    // holds the row as stored.
    a.definir(QStringLiteral("Cor"), QStringLiteral("AZUL"));
    a.gravar();
    QCOMPARE(lerColuna(QStringLiteral("Cor")).toString(), QStringLiteral("AZUL"));
    // A's successful save must not put back the old value of the column B changed.
    QCOMPARE(comoGuardado(lerColuna(coluna)), guardado);
}

// Rows stored in shapes a read gives back otherwise (blanks around a text,
// an empty or blank text, a date kept with its time of day) are the rows as
// read: a save of a row nobody else touched goes through, twice in a row.
void TestVeiculo::linhaComoFoiLidaAindaSeGrava_data()
{
    QTest::addColumn<QString>("coluna");
    QTest::addColumn<QVariant>("guardado");
    QTest::newRow("brancos em volta") << "MotNome" << QVariant("  JOSE DA SILVA  ");
    QTest::newRow("texto vazio") << "MotFone" << QVariant("");
    QTest::newRow("so brancos") << "MotFone" << QVariant("   ");
    QTest::newRow("nulo") << "ProFone" << QVariant();
    QTest::newRow("data nula") << "ValidadeCnh" << QVariant();
    // Read as a date, this loses its time part. A save that compared the stored text with
    // 2027-06-30 would take the row for one changed elsewhere.
    QTest::newRow("data com hora") << "ValidadeDocumento" << QVariant("2027-06-30 00:00:00");
}

void TestVeiculo::linhaComoFoiLidaAindaSeGrava()
{
    QFETCH(QString, coluna);
    QFETCH(QVariant, guardado);
    const QString placa = dados().veiculo({.placa = QStringLiteral("ABC-1234")});
    // Straight into the table, as a path that keeps what it was given would.
    db::Comando(*banco_, QStringLiteral("UPDATE Veiculo SET %1 = :v").arg(coluna))
        .bind(QStringLiteral("v"), guardado.isNull() ? QVariant(QMetaType::fromType<QString>()) : guardado)
        .executar();
    Cadastro veiculos(s_->sessao, cadastroDeVeiculos());
    veiculos.abrir();
    // The second save starts from the row as the first one left it, and a different colour ensures
    // that there is something to write.
    for (const QString &cor : {QStringLiteral("AZUL"), QStringLiteral("VERDE")}) {
        veiculos.definir(QStringLiteral("Cor"), cor);
        veiculos.gravar();
        QCOMPARE(ler(QStringLiteral("SELECT Cor FROM Veiculo WHERE Placa = :p"), {{QStringLiteral("p"), placa}})
                     .toString(),
                 cor);
    }
}

// By keys in the window: the operator types a colour while another
// workstation changes the driver; Alt+S says the vehicle changed, writes
// nothing and shows the driver as stored now.
void TestVeiculo::janelaMostraAAlteracaoDeOutraEstacao()
{
    using teste::filho;
    dados().veiculo({.placa = QStringLiteral("ABC-1234"), .motorista = QStringLiteral("JOSE")});
    teste::ProgramaDeTeste programa;
    QWidget *janela = programa.abrir(QStringLiteral("Form_Veiculo"), [this] { return new TForm_Veiculo(s_->sessao); });
    QVERIFY(janela);
    auto *consultar = filho<QLineEdit>(*janela, "Edit_Consultar");
    QTRY_COMPARE(QApplication::focusWidget(), consultar);
    QTest::keyClicks(consultar, QStringLiteral("ABC-1234"));
    QTest::keyClick(consultar, Qt::Key_Return);
    // Moves from the search to the page with the fields; the wait for the colour field below
    // confirms that it is showing.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ControlModifier);
    auto *cor = filho<QLineEdit>(*janela, "DBEdit6");
    auto *motorista = filho<QLineEdit>(*janela, "DBEdit8");
    QTRY_VERIFY(cor->isVisible());
    QCOMPARE(motorista->text(), QStringLiteral("JOSE"));
    QTest::mouseClick(cor, Qt::LeftButton);
    QTRY_COMPARE(QApplication::focusWidget(), cor);
    // Puts the cursor after BRANCA and drops any selection, so the keys add to the text instead of
    // replacing it.
    QTest::keyClick(cor, Qt::Key_End);
    QTest::keyClicks(cor, QStringLiteral(" e azul"));

    // The other workstation saves after the typing and before Alt+S, so the window has an unsaved
    // edit on a row that is already out of date.
    auto outra = base_.conectar();
    Estacao b(*outra, s_->pasta.path());
    b.veiculos.definir(QStringLiteral("MotNome"), QStringLiteral("JOAO"));
    b.veiculos.gravar();

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
    // The whole list is compared, so a second dialog would fail the test as well as a missing one.
    QTRY_COMPARE(s_->dialogos.mostrados, QStringList{QStringLiteral("O Veículo ABC-1234 foi alterado em outra estação.")});
    QCOMPARE(motorista->text(), QStringLiteral("JOAO"));
    QCOMPARE(cor->text(), QStringLiteral("BRANCA"));
    // With the typed colour discarded there is nothing pending, so the save button must be off.
    QVERIFY(!filho<QPushButton>(*janela, "SpeedButton_Gravar")->isEnabled());
    QCOMPARE(ler(QStringLiteral("SELECT Cor FROM Veiculo")).toString(), QStringLiteral("BRANCA"));
    QCOMPARE(ler(QStringLiteral("SELECT MotNome FROM Veiculo")).toString(), QStringLiteral("JOAO"));
}

// As the program opens it on an 800 x 600 screen: the window fits the main
// window's area (its entry page scrolls by itself), the search field has the
// focus in sight, and what is typed at once is searched.
void TestVeiculo::abreNaBuscaEmVista()
{
    dados().veiculo({.placa = QStringLiteral("ABC-1234")});
    dados().veiculo({.placa = QStringLiteral("XYZ-9876")});
    teste::ProgramaDeTeste programa;
    QWidget *janela = programa.abrir(QStringLiteral("Form_Veiculo"), [this] { return new TForm_Veiculo(s_->sessao); });
    QVERIFY(janela);

    QVERIFY(!janela->findChild<QScrollArea *>(QStringLiteral("ScrollArea_Janela")));
    auto *consultar = teste::filho<QLineEdit>(*janela, "Edit_Consultar");
    QTRY_COMPARE(QApplication::focusWidget(), consultar);
    // Focus alone does not prove the field can be seen; an empty visible region would mean it is
    // hidden or clipped away.
    QTRY_VERIFY(!consultar->visibleRegion().isEmpty());
    QTest::keyClicks(consultar, QStringLiteral("ABC-1234"));
    QTest::keyClick(consultar, Qt::Key_Return);
    // Two vehicles are stored, so a single row shows that the search really ran.
    QCOMPARE(teste::filho<QTableView>(*janela, "DBGrid1")->model()->rowCount(), 1);
}

// Supplies a main with a QApplication, which the window tests need. The moc output is included
// after it because the Q_OBJECT class is declared in this source rather than in a header.
QTEST_MAIN(TestVeiculo)
#include "tst_veiculo.moc"

// The road test: the real KTRM on a real X display with a window manager,
// driven only by keys sent through the X test extension, at a person's or a
// bar-code reader's pace, on a database of its own (the engine named by
// KTRM_TEST_MOTOR). Each step types its keys, then waits until the program
// shows what it should: the active window, the message box, the focused
// field with its text and selection; rows are read back from the database
// and the print files. Offscreen a window never loses its activation; here
// a message box takes it and the window manager gives it back, so what the
// offscreen tests prove about the focus is proven again as the operator
// meets it.
//
// The steps of one chapter depend on the ones before, like an operator's
// day: a failure says which step, what it saw and where the screenshot is.

#include "app/menu_principal.h"
#include "platform/db/banco.h"
#include "programa.h"
#include "shell/tabelas.h"
#include "support/consultas.h"
#include "support/dados_de_teste.h"
#include "tela.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QtTest>
#include <algorithm>
#include <functional>
#include <memory>
#include <optional>

using namespace ktrm;
using namespace ktrm::estrada;

namespace {

// Reads the literal as UTF-8, so that captions with accents compare equal to what the probe sends.
QString u(const char *texto) { return QString::fromUtf8(texto); }

// Pace of the keys, in milliseconds after each.
constexpr int Leitor = 10;     // a bar-code reader, or fast fingers
constexpr int Rajada = 0;      // all at once: the keys queue up

// One row of a chapter: the keys to type and what must be seen after them. andar types teclas,
// polls the state against the expected fields through conferirEstado, and calls conferir once they
// hold. The steps use designated initialisers, so they have to give the fields in the order
// declared here.
struct Passo {
    QString nome;
    QString teclas;
    int ritmo = Leitor;
    // What the operator must see once the keys are taken (an empty value
    // is not checked):
    QString janela;                 // the active business window
    // Looked for among the MDI children and the top-level windows alike, so it may be a form's
    // name or a dialog's class.
    QString fechada;                // a window that must be gone (MDI child, dialog, preview)
    std::optional<QString> caixa;   // the message box's text (part of it); none when not set
    bool qualquerCaixa = false;     // a box may stand or not (a pick list, the print setup)
    QString foco;                   // the focused control
    // Optional because an empty field is a result worth checking: u("") demands an empty text,
    // while an unset value is not compared.
    std::optional<QString> texto;   // its text
    std::optional<QString> selecao; // its selected text
    // Called a single time, after the state has held; it is not polled. An exception from it
    // counts as the step's failure.
    std::function<QString()> conferir = {};   // a check of the database or files; empty = fine
};

}  // namespace

// Walks an operator's day as data-driven tests. QtTest runs the slots in the order they are
// declared, and that order carries state: primeiraPartida creates the database and fills valores_,
// relacao makes the list that baixa settles, and janelasAbertas reports what the chapters
// collected. A slot that is moved can take away what a later one stands on.
class TestEstrada : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    // Each chapter is its table of steps, walked in order.
#define KTRM_TRECHO(nome)                                                                                            \
    void nome##_data() { linhas(passos_##nome()); }                                                                  \
    void nome() { andar(passos_##nome()); }
    // The macro calls the step function once for the row names and again for each row. A passos_
    // function therefore has to build the same list at every call and do its work only inside
    // conferir.
    KTRM_TRECHO(primeiraPartida)
    KTRM_TRECHO(fichaDeEntrega)
    KTRM_TRECHO(consultaDeFichas)
    KTRM_TRECHO(coletas)
    KTRM_TRECHO(veiculos)
    KTRM_TRECHO(roteiro)
    KTRM_TRECHO(relacao)
    KTRM_TRECHO(impressaoDeFichas)
    KTRM_TRECHO(usuarios)
    KTRM_TRECHO(baixa)
    KTRM_TRECHO(relatorios)
    KTRM_TRECHO(resultadosNaTela)
#undef KTRM_TRECHO
    // Every window the main menu opens, page by page: the focus on a field
    // in sight, each button's letter its own and the one it shows.
    void todasAsJanelas_data();
    void todasAsJanelas();
    // Every window the road opened: the focus on a field in sight, each
    // button with an Alt letter of its own.
    void janelasAbertas();

private:
    QList<Passo> passos_primeiraPartida();
    QList<Passo> passos_fichaDeEntrega();
    QList<Passo> passos_consultaDeFichas();
    QList<Passo> passos_coletas();
    QList<Passo> passos_veiculos();
    QList<Passo> passos_roteiro();
    QList<Passo> passos_relacao();
    QList<Passo> passos_impressaoDeFichas();
    QList<Passo> passos_usuarios();
    QList<Passo> passos_baixa();
    QList<Passo> passos_relatorios();
    QList<Passo> passos_resultadosNaTela();
    QString letras(QString teclas);

    void linhas(const QList<Passo> &passos);
    void andar(const QList<Passo> &passos);
    QString expandir(QString texto) const;
    QString conferirEstado(const Passo &p, const QJsonObject &estado) const;
    QString conferirJanelaNova(const QJsonObject &estado);
    QString conferirLetras(const QString &nome);
    QString focoEmCampo(const QJsonObject &estado, const QString &nome) const;
    QString esperarPronto(const QString &foco);
    QString limparTela();
    // A failed step stops its chapter's later steps, which depend on it;
    // KTRM_ESTRADA_SEGUIR walks on (to see every fault a build shows).
    void parar()
    {
        // Nothing sets parou_ back to false, so after a failure the later chapters and the tour of
        // the menu's windows are skipped as well.
        parou_ = !qEnvironmentVariableIsSet("KTRM_ESTRADA_SEGUIR");
        // Where a failed step left the focus is unknown, so a run that walks on makes no demand on
        // it before the next keys.
        focoAnterior_.clear();
    }
    void montarDados();
    QString contar(const QString &tabela, const QString &condicao, int esperado);
    QString aFrente(const QString &chave, const QString &valor);
    QString modalDeClasse(const QString &classe) { return aFrente(QStringLiteral("classe"), classe); }
    QString modalDeNome(const QString &nome) { return aFrente(QStringLiteral("nome"), nome); }
    QString geometria(int x, int y, int largura, int altura);

    // Members are destroyed in reverse order, so the program goes before the display it draws on.
    std::unique_ptr<Tela> tela_;
    std::unique_ptr<Programa> programa_;
    std::unique_ptr<db::Banco> banco_;
    // The connection the test itself uses. It has to name the same database that the keys of
    // primeiraPartida give to the program.
    db::ConfiguracaoBanco configuracao_;
    bool postgres_ = false;
    // Values that the steps name as ${...}: folder and server data come from initTestCase, record
    // numbers and the month from montarDados.
    QHash<QString, QString> valores_;
    // Holds form names and, for boxes, their class, title and text joined by bars, so that the
    // checks of a new window run once for each.
    QSet<QString> janelasVistas_;
    // Filled by andar while the chapters run and judged in janelasAbertas, so a problem of this
    // kind does not stop a chapter.
    QStringList problemasDasJanelas_;
    QString fotos_;
    QString focoAnterior_;   // the field the last step left the focus in
    bool parou_ = false;
};

// Starts the display, makes an empty database when the engine is PostgreSQL, and then starts the
// program, which needs both. If this slot fails or skips, QtTest runs none of the chapters.
void TestEstrada::initTestCase()
{
    postgres_ = qEnvironmentVariable("KTRM_TEST_MOTOR") == QLatin1String("postgresql");
    const bool ci = qEnvironmentVariable("CI") == QLatin1String("true");
    tela_ = std::make_unique<Tela>();
    if (!tela_->pronta()) {
        // On the CI machine a display is required and its absence fails the test; elsewhere the
        // test is skipped with the same reason.
        if (ci)
            QFAIL(qPrintable(tela_->falha()));
        QSKIP(qPrintable(tela_->falha()));
    }
    if (postgres_) {
        configuracao_.motor = db::Motor::PostgreSQL;
        configuracao_.servidor = qEnvironmentVariable("KTRM_PG_HOST");
        configuracao_.porta = qEnvironmentVariable("KTRM_PG_PORT", QStringLiteral("5432")).toInt();
        configuracao_.login = qEnvironmentVariable("KTRM_PG_USER", QStringLiteral("postgres"));
        // A database of this run's own: runs side by side never meet.
        configuracao_.baseDeDados = QStringLiteral("ktrm_estrada_%1").arg(QCoreApplication::applicationPid());
        if (configuracao_.servidor.isEmpty()) {
            if (ci)
                QFAIL("PostgreSQL não configurado (KTRM_PG_HOST)");
            QSKIP("PostgreSQL não configurado (KTRM_PG_HOST)");
        }
        // An empty database: the first start makes the schema.
        db::ConfiguracaoBanco manutencao = configuracao_;
        // PostgreSQL cannot drop or create the database one is connected to, so the work goes
        // through the one called postgres.
        manutencao.baseDeDados = QStringLiteral("postgres");
        db::Banco banco(manutencao);
        banco.abrir();
        banco.executar(QStringLiteral("DROP DATABASE IF EXISTS ") + configuracao_.baseDeDados);
        banco.executar(QStringLiteral("CREATE DATABASE ") + configuracao_.baseDeDados);
    }
    programa_ = std::make_unique<Programa>(tela_->display());
    // For SQLite: the name Cesta.db that the first start offers and the step accepts, in the
    // folder the program works in, so banco_ opens the file the program made.
    configuracao_.arquivo = QDir(programa_->pasta()).filePath(QStringLiteral("Cesta.db"));
    // Without KTRM_ESTRADA_FOTOS the pictures go to the program's temporary folder, which is
    // removed when the Programa is destroyed; name another folder to keep them.
    fotos_ = qEnvironmentVariable("KTRM_ESTRADA_FOTOS", programa_->pasta());
    valores_.insert(QStringLiteral("pasta"), programa_->pasta());
    valores_.insert(QStringLiteral("pgPorta"), QString::number(configuracao_.porta));
    valores_.insert(QStringLiteral("pgBase"), configuracao_.baseDeDados);
    valores_.insert(QStringLiteral("pgServidor"), configuracao_.servidor);
    valores_.insert(QStringLiteral("pgLogin"), configuracao_.login);
    QVERIFY2(programa_->iniciar(), qPrintable(programa_->saida()));
}

void TestEstrada::cleanupTestCase()
{
    // The program and banco_ let go of their connections before the DROP below, because PostgreSQL
    // refuses to drop a database in use. programa_ is null when initTestCase stopped before making
    // it.
    if (programa_)
        programa_->encerrar(0);
    programa_.reset();
    banco_.reset();
    tela_.reset();
    if (postgres_ && !configuracao_.servidor.isEmpty()) {
        db::ConfiguracaoBanco manutencao = configuracao_;
        manutencao.baseDeDados = QStringLiteral("postgres");
        try {
            db::Banco banco(manutencao);
            banco.abrir();
            banco.executar(QStringLiteral("DROP DATABASE IF EXISTS ") + configuracao_.baseDeDados);
        } catch (const std::exception &) {
            // Left for the cluster's end: the next run makes a database of its own.
        }
    }
}

void TestEstrada::linhas(const QList<Passo> &passos)
{
    QTest::addColumn<int>("indice");
    // Only the index travels in the row; andar takes the step itself from a list built afresh.
    for (int i = 0; i < passos.size(); ++i)
        QTest::newRow(qPrintable(passos.at(i).nome)) << i;
}

QString TestEstrada::expandir(QString texto) const
{
    static const QRegularExpression valor(QStringLiteral("\\$\\{(\\w+)\\}"));
    // Each round replaces the first name left and searches again from the start.
    // "${ficha1}{Enter}" becomes the record's number followed by {Enter}; a name that valores_
    // does not hold becomes nothing.
    for (auto m = valor.match(texto); m.hasMatch(); m = valor.match(texto))
        texto.replace(m.capturedStart(), m.capturedLength(), valores_.value(m.captured(1)));
    return texto;
}

// "{A:Sair}" is Alt with the letter the button captioned "Sair" answers to
// in the window in use now: the letters are the program's to choose.
QString TestEstrada::letras(QString teclas)
{
    // "{M:Empresas}" is the way through the main menu to the item of that
    // name, by the letters the menu shows.
    static const QRegularExpression item(QStringLiteral("\\{M:([^}]+)\\}"));
    // Both kinds of mark are resolved before the first key is typed, against the windows open at
    // that moment. The button of a window that the same keys would open therefore has to wait for
    // the next step. The answer for a menu item has the form {A-c}u: the bar's letter with Alt,
    // then plain letters.
    for (auto m = item.match(teclas); m.hasMatch(); m = item.match(teclas)) {
        const QString caminho = programa_->perguntar(QStringLiteral("menu ") + m.captured(1)).value(QStringLiteral("teclas")).toString();
        // Without a path the mark is replaced by nothing and the step goes on; its wait for the
        // window then reports the failure.
        if (caminho.isEmpty())
            qWarning("item sem caminho no menu: %s", qPrintable(m.captured(1)));
        teclas.replace(m.capturedStart(), m.capturedLength(), caminho);
    }
    static const QRegularExpression botao(QStringLiteral("\\{A:([^}]+)\\}"));
    for (auto m = botao.match(teclas); m.hasMatch(); m = botao.match(teclas)) {
        QString letra;
        // On a busy machine the probe may answer late: asked again a few times.
        for (int tentativa = 0; tentativa < 20 && letra.isEmpty(); ++tentativa) {
            // Twenty questions with 19 waits of 250 ms between them make about 4.75 seconds,
            // beside the time the answers take, before the letter is given up.
            if (tentativa > 0)
                QTest::qWait(250);
            const QJsonObject botoes = programa_->perguntar(QStringLiteral("botoes"));
            for (const QJsonValue &v : botoes.value(QStringLiteral("botoes")).toArray()) {
                const QJsonObject b = v.toObject();
                // Captions are compared without their & signs but otherwise exactly, so the two
                // spaces in "{A:Importar  Arquivo}" count. Buttons that are not shown are passed
                // over. From Alt+S the part after the last + gives s.
                if (QString(b.value(QStringLiteral("texto")).toString()).remove(QLatin1Char('&')) == m.captured(1)
                    && b.value(QStringLiteral("mostrado")).toBool())
                    letra = b.value(QStringLiteral("letra")).toString().section(QLatin1Char('+'), -1).toLower();
            }
        }
        // An empty letter leaves {A-}, which names no key: digitar returns it as not typed, and
        // andar fails the step with it.
        if (letra.isEmpty())
            qWarning("botão sem letra: %s", qPrintable(m.captured(1)));
        teclas.replace(m.capturedStart(), m.capturedLength(), QStringLiteral("{A-%1}").arg(letra));
    }
    return teclas;
}

// Returns the first expectation that does not hold, or an empty string when the state matches.
// esperar calls it for state after state, so it must stay free of side effects. The box is looked
// at first, since an unexpected one also explains a wrong window or focus.
QString TestEstrada::conferirEstado(const Passo &p, const QJsonObject &estado) const
{
    const QJsonObject modal = estado.value(QStringLiteral("modal")).toObject();
    const QString classeModal = modal.value(QStringLiteral("classe")).toString();
    // Other modal dialogs, such as the print setup, do not count as an unexpected box.
    const bool caixaAberta = classeModal == QLatin1String("QMessageBox") || classeModal == QLatin1String("QInputDialog");
    if (p.caixa) {
        const QString esperado = expandir(*p.caixa);
        // Part of the text or the whole title will do. The probe sends a text only for message
        // boxes and input dialogs, so a dialog of another class can match by its title alone.
        if (!modal.value(QStringLiteral("texto")).toString().contains(esperado)
            && modal.value(QStringLiteral("titulo")).toString() != esperado)
            return QStringLiteral("caixa \"%1\" esperada").arg(esperado);
    } else if (caixaAberta && !p.qualquerCaixa) {
        return QStringLiteral("caixa inesperada: \"%1\"").arg(modal.value(QStringLiteral("texto")).toString());
    }
    // The state lists forms by name and top-level windows by class and name; a hit in either list
    // means that the window still stands.
    if (!p.fechada.isEmpty())
        for (const char *lista : {"janelas", "topos"})
            for (const QJsonValue &v : estado.value(QLatin1String(lista)).toArray())
                if (v.toString() == p.fechada)
                    return QStringLiteral("janela %1 ainda aberta").arg(p.fechada);
    // An empty janela is not compared, so the steps that write .janela = u("") rely on fechada to
    // prove the close.
    if (!p.janela.isEmpty()) {
        const QString ativa = estado.value(QStringLiteral("mdi")).toObject().value(QStringLiteral("nome")).toString();
        if (ativa != p.janela)
            return QStringLiteral("janela %1 esperada, ativa %2").arg(p.janela, ativa);
    }
    const QJsonObject foco = estado.value(QStringLiteral("foco")).toObject();
    if (!p.foco.isEmpty() && foco.value(QStringLiteral("nome")).toString() != p.foco)
        return QStringLiteral("foco em %1 esperado").arg(p.foco);
    // Text and selection are read from whichever widget has the focus, so they say little unless
    // the step also names foco.
    if (p.texto && foco.value(QStringLiteral("texto")).toString() != expandir(*p.texto))
        return QStringLiteral("texto \"%1\" esperado").arg(expandir(*p.texto));
    if (p.selecao && foco.value(QStringLiteral("selecao")).toString() != expandir(*p.selecao))
        return QStringLiteral("seleção \"%1\" esperada").arg(expandir(*p.selecao));
    return {};
}

// A business window seen for the first time: it opens with the focus on a
// field in sight, and every button has an Alt letter of its own.
QString TestEstrada::conferirJanelaNova(const QJsonObject &estado)
{
    // A box or dialog in front (the first start's prompts, a question, a
    // picker): its buttons' letters, once for each kind of box.
    const QJsonObject modal = estado.value(QStringLiteral("modal")).toObject();
    // While a box stands in front only the box is examined; the form behind it gets its turn at a
    // later step with no box open.
    if (!modal.isEmpty()) {
        const QString caixa = modal.value(QStringLiteral("classe")).toString() + QLatin1Char('|')
                              + modal.value(QStringLiteral("titulo")).toString() + QLatin1Char('|')
                              + modal.value(QStringLiteral("texto")).toString();
        if (janelasVistas_.contains(caixa))
            return {};
        janelasVistas_.insert(caixa);
        return conferirLetras(QStringLiteral("\"%1\"").arg(modal.value(QStringLiteral("titulo")).toString()));
    }
    const QJsonObject mdi = estado.value(QStringLiteral("mdi")).toObject();
    const QString nome = mdi.value(QStringLiteral("nome")).toString();
    if (nome.isEmpty() || janelasVistas_.contains(nome))
        return {};
    // Marked before the checks, so a window with problems is reported once and not again at each
    // later step.
    janelasVistas_.insert(nome);
    QStringList falhas;
    if (const QString foco = focoEmCampo(estado, nome); !foco.isEmpty())
        falhas << QStringLiteral("%1 abriu com o foco em %2").arg(nome, foco);
    // A state without this key counts as a title that fits.
    if (!mdi.value(QStringLiteral("tituloCabe")).toBool(true))
        falhas << QStringLiteral("%1: título cortado (\"%2\")").arg(nome, mdi.value(QStringLiteral("titulo")).toString());
    if (const QString letras = conferirLetras(nome); !letras.isEmpty())
        falhas << letras;
    return falhas.join(QLatin1Char('\n'));
}

// The focus is on a field of window `nome` in sight; else where it is.
QString TestEstrada::focoEmCampo(const QJsonObject &estado, const QString &nome) const
{
    const QJsonObject foco = estado.value(QStringLiteral("foco")).toObject();
    // The probe sends the exact class and not its bases, so a class derived from one of these is
    // accepted only when its name contains Edit. A button or a bare page does not qualify.
    static const QStringList campos{QStringLiteral("QLineEdit"), QStringLiteral("QComboBox"),
                                    QStringLiteral("QDateEdit"), QStringLiteral("QDateTimeEdit"),
                                    QStringLiteral("QSpinBox"), QStringLiteral("QDoubleSpinBox"),
                                    QStringLiteral("QTableView"), QStringLiteral("QPlainTextEdit"),
                                    QStringLiteral("QListWidget"), QStringLiteral("QTreeWidget")};
    const QString classe = foco.value(QStringLiteral("classe")).toString();
    const bool campo = campos.contains(classe) || classe.contains(QLatin1String("Edit"));
    // All three must hold: the field belongs to this form, it is of a class that takes typing or
    // moving, and it lies in view. A focus still in the window behind has another janela and is
    // reported.
    if (foco.value(QStringLiteral("janela")).toString() == nome && campo && foco.value(QStringLiteral("visivel")).toBool())
        return {};
    return QStringLiteral("%1 (%2)%3").arg(foco.value(QStringLiteral("nome")).toString(), classe,
                                          foco.value(QStringLiteral("visivel")).toBool() ? QString() : QStringLiteral(", fora da vista"));
}

// Each button of the window in front has an Alt letter of its own, and the
// one it shows underlined is the one it answers to.
QString TestEstrada::conferirLetras(const QString &nome)
{
    QStringList falhas;
    const QJsonObject botoes = programa_->perguntar(QStringLiteral("botoes"));
    // Maps a letter to the caption that took it first; a later button with the same letter is
    // reported against that one.
    QHash<QString, QString> letras;
    for (const QJsonValue &v : botoes.value(QStringLiteral("botoes")).toArray()) {
        const QJsonObject b = v.toObject();
        const QString texto = b.value(QStringLiteral("texto")).toString();
        const QString letra = b.value(QStringLiteral("letra")).toString();
        // Arrows such as "|<" have no letter to give.
        if (!std::any_of(texto.cbegin(), texto.cend(), [](QChar c) { return c.isLetterOrNumber(); }))
            continue;
        const QString tecla = letra.section(QLatin1Char('+'), -1).toLower();
        static const QRegularExpression marcada(QStringLiteral("&([^&])"));
        // A doubled & is taken out first, so a literal sign is not read as a marker: "Salvar &&
        // &Sair" becomes "Salvar  &Sair" and shows s, which must equal the s of Alt+S.
        const QString mostrada = marcada.match(QString(texto).replace(QStringLiteral("&&"), QString())).captured(1).toLower();
        // A button that is not shown is excused from displaying its letter, but it still takes
        // part in the search for duplicates.
        if (letra.isEmpty())
            falhas << QStringLiteral("%1: botão \"%2\" sem letra").arg(nome, texto);
        else if (b.value(QStringLiteral("mostrado")).toBool() && mostrada != tecla)
            falhas << QStringLiteral("%1: \"%2\" mostra %3 e atende a %4").arg(nome, texto, mostrada, tecla);
        else if (letras.contains(letra))
            falhas << QStringLiteral("%1: \"%2\" e \"%3\" com %4").arg(nome, letras.value(letra), texto, letra);
        else
            letras.insert(letra, texto);
    }
    return falhas.join(QLatin1Char('\n'));
}

// Takes one step from start to finish: wait until the window can take keys, type, let the keys
// arrive, poll for the expected state, then run the step's own check. The order matters: keys sent
// early go to the window behind, and a check made early would read the database before the program
// has written to it.
void TestEstrada::andar(const QList<Passo> &passos)
{
    QFETCH(int, indice);
    if (parou_)
        QSKIP("um passo anterior falhou");
    const Passo &p = passos.at(indice);
    QVERIFY2(programa_->rodando(), qPrintable(programa_->saida()));
    // A step that closes a window says which one must be gone (or that
    // the window stays): a close that closed nothing must not pass.
    static const QRegularExpression fecha(QStringLiteral("\\{(C-F4|A:Sair|A:Fechar)\\}"));
    // This looks at the keys as written, before letras turns {A:Sair} into a letter.
    if (fecha.match(p.teclas).hasMatch() && p.fechada.isEmpty() && p.janela.isEmpty()) {
        parar();
        QFAIL("passo que fecha sem dizer a janela que sai");
    }
    // A step without keys, such as the first of the day, has nothing to get ready for and only
    // watches the screen.
    if (!p.teclas.isEmpty()) {
        if (const QString falta = esperarPronto(focoAnterior_); !falta.isEmpty()) {
            parar();
            const QString foto = QDir(fotos_).filePath(QStringLiteral("estrada-%1-antes.png").arg(indice));
            tela_->fotografar(foto);
            QFAIL(qPrintable(QStringLiteral("antes das teclas: %1\nfoto: %2").arg(falta, foto)));
        }
        // Names first, then letters, then keys: expandir fills in ${...}, letras asks the probe
        // for menu paths and button letters, and digitar returns whatever it could not type.
        const QString naoDigitada = tela_->digitar(letras(expandir(p.teclas)), p.ritmo);
        tela_->sincronizar();
        if (!naoDigitada.isEmpty()) {
            parar();
            QFAIL(qPrintable(QStringLiteral("tecla que o display não tem: ") + naoDigitada));
        }
    }
    // The keys reach the program's queue, then its event loop; only then is
    // a state that does not change worth reading.
    QTest::qWait(150);
    QString falha;
    bool ok = false;
    // The lambda leaves its latest reason in falha, so after a timeout the message tells what was
    // still wrong at the last reading.
    const QJsonObject estado = programa_->esperar(
        [&](const QJsonObject &e) {
            falha = conferirEstado(p, e);
            return falha.isEmpty();
        },
        ok);
    if (ok && p.conferir) {
        // An exception from the database is turned into text here, so it takes the same way as
        // other failures, with a picture and the state seen.
        try {
            falha = p.conferir();
        } catch (const std::exception &e) {
            falha = QStringLiteral("erro na conferência: ") + QString::fromUtf8(e.what());
        }
    }
    // Problems of a new window are collected and do not fail the step. focoAnterior_ is what
    // esperarPronto demands before the next keys; a step that names no foco clears that demand.
    if (ok && falha.isEmpty()) {
        if (const QString problema = conferirJanelaNova(estado); !problema.isEmpty())
            problemasDasJanelas_ << problema;
        focoAnterior_ = p.foco;
    }
    if (!ok || !falha.isEmpty()) {
        parar();
        const QString foto = QDir(fotos_).filePath(QStringLiteral("estrada-%1.png").arg(indice));
        tela_->fotografar(foto);
        QFAIL(qPrintable(QStringLiteral("%1\nvisto: %2\nfoto: %3")
                             .arg(falha, QString::fromUtf8(QJsonDocument(estado).toJson(QJsonDocument::Compact)),
                                  foto)));
    }
}

void TestEstrada::janelasAbertas()
{
    // With no window seen, the check below would pass without anything having been looked at.
    QVERIFY(!janelasVistas_.isEmpty());
    QVERIFY2(problemasDasJanelas_.isEmpty(), qPrintable(problemasDasJanelas_.join(QLatin1Char('\n'))));
}

// Keys go in only once the window in front is the one the window manager
// made active (the X server sends the keys there) and the focus is in the
// field the last step left it in: keys typed before that reach the window
// behind ("/pasta/roteiro.txt" lost its "/" to the preview once).
QString TestEstrada::esperarPronto(const QString &foco)
{
    QString falta;
    bool ok = false;
    programa_->esperar(
        [&](const QJsonObject &e) {
            // Qt's view of the active window as a string. Further down the X server's focus is
            // turned into a string too, and both must name the same window before a key is sent.
            const QString ativa = e.value(QStringLiteral("ativa")).toObject().value(QStringLiteral("xid")).toString();
            const QJsonObject modal = e.value(QStringLiteral("modal")).toObject();
            const QString focada = e.value(QStringLiteral("foco")).toObject().value(QStringLiteral("nome")).toString();
            // The conditions go from the window to the field, and the first one not met is the
            // reason returned after a timeout. While a popup is open, such as the list of a combo
            // box, the comparison with the X focus is left out.
            if (ativa.isEmpty())
                falta = QStringLiteral("nenhuma janela ativa");
            else if (!modal.isEmpty() && modal.value(QStringLiteral("xid")).toString() != ativa)
                falta = QStringLiteral("a janela modal %1 ainda não é a ativa").arg(modal.value(QStringLiteral("titulo")).toString());
            else if (!e.value(QStringLiteral("popup")).toBool() && QString::number(tela_->focoDoX()) != ativa)
                falta = QStringLiteral("o gerenciador de janelas ainda não deu o teclado à janela ativa");
            else if (!foco.isEmpty() && focada != foco)
                falta = QStringLiteral("foco em %1, esperado em %2").arg(focada, foco);
            else
                falta.clear();
            return falta.isEmpty();
        },
        ok);
    return ok ? QString() : falta;
}

// No box and no business window open: each box closed by Esc (its "Não"
// or "Cancelar"), each window by Ctrl+F4.
QString TestEstrada::limparTela()
{
    // Each round sends one closing key, to a box before a window, because a modal box keeps
    // Ctrl+F4 from the form behind it. Closing a form may raise a question, which the next round
    // answers with Esc. Thirty rounds bound the loop.
    for (int i = 0; i < 30; ++i) {
        const QJsonObject e = programa_->perguntar(QStringLiteral("estado"));
        const bool modal = !e.value(QStringLiteral("modal")).toObject().isEmpty();
        if (!modal && e.value(QStringLiteral("janelas")).toArray().isEmpty())
            return {};
        // The result is not used: if the window did not get ready the key goes out anyway, and the
        // next round looks at the screen again.
        esperarPronto({});
        tela_->digitar(modal ? QStringLiteral("{Esc}") : QStringLiteral("{C-F4}"));
        tela_->sincronizar();
        QTest::qWait(300);
    }
    return QStringLiteral("a tela não ficou limpa: ")
           + QString::fromUtf8(QJsonDocument(programa_->perguntar(QStringLiteral("estado"))).toJson(QJsonDocument::Compact));
}

void TestEstrada::todasAsJanelas_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("janela");
    QSet<QString> vistas;
    for (const ItemDoMenu &i : itensDoMenuPrincipal()) {
        // One row for each window: items that open none, hidden items and a second item for the
        // same window are left out.
        if (i.janela.isEmpty() || i.oculto || vistas.contains(i.janela))
            continue;
        vistas.insert(i.janela);
        QTest::addRow("%s", qPrintable(i.janela)) << i.nome << i.janela;
    }
}

// Opens one window through the menu, checks its title, then the focus and the letters page by
// page, and closes it. What makes going on pointless fails at once through QFAIL; the rest gathers
// in falhas and is judged at the end, so one run shows the window's problems together.
void TestEstrada::todasAsJanelas()
{
    QFETCH(QString, item);
    QFETCH(QString, janela);
    if (parou_)
        QSKIP("um passo anterior falhou");
    QVERIFY2(programa_->rodando(), qPrintable(programa_->saida()));
    // The row before may have failed and left a window or a box open, so each row clears the
    // screen for itself.
    if (const QString f = limparTela(); !f.isEmpty())
        QFAIL(qPrintable(f));
    const auto foto = [&] {
        const QString arquivo = QDir(fotos_).filePath(QStringLiteral("estrada-%1.png").arg(janela));
        tela_->fotografar(arquivo);
        return arquivo;
    };
    // The letters are asked for at each call, so they belong to the window in front at that time.
    const auto teclas = [&](const QString &t) {
        tela_->digitar(letras(t));
        tela_->sincronizar();
        QTest::qWait(150);
    };
    if (const QString f = esperarPronto({}); !f.isEmpty())
        QFAIL(qPrintable(f + QStringLiteral("\nfoto: ") + foto()));
    teclas(QStringLiteral("{M:%1}").arg(item));
    bool ok = false;
    // A box ends the wait as well, because the program may answer with a message in place of the
    // window.
    QJsonObject estado = programa_->esperar(
        [&](const QJsonObject &e) {
            return e.value(QStringLiteral("mdi")).toObject().value(QStringLiteral("nome")).toString() == janela
                   || !e.value(QStringLiteral("modal")).toObject().isEmpty();
        },
        ok);
    if (!ok)
        QFAIL(qPrintable(QStringLiteral("%1 não abriu; foto: %2").arg(janela, foto())));
    // A window that has nothing to work on says so instead of opening.
    if (const QJsonObject caixa = estado.value(QStringLiteral("modal")).toObject(); !caixa.isEmpty()) {
        // Read before Esc closes the box, since the text is needed for the skip message further
        // down.
        const QString texto = caixa.value(QStringLiteral("texto")).toString();
        if (const QString f = esperarPronto({}); !f.isEmpty())
            QFAIL(qPrintable(f + QStringLiteral("\nfoto: ") + foto()));
        teclas(QStringLiteral("{Esc}"));
        estado = programa_->esperar([](const QJsonObject &e) { return e.value(QStringLiteral("modal")).toObject().isEmpty(); }, ok);
        if (!ok)
            QFAIL(qPrintable(QStringLiteral("a caixa não fechou; foto: ") + foto()));
        // A box can also come together with the window. In that case the checks go on; only a
        // window that is not there after the box is skipped.
        if (estado.value(QStringLiteral("mdi")).toObject().value(QStringLiteral("nome")).toString() != janela)
            QSKIP(qPrintable(QStringLiteral("não abriu: ") + texto));
    }
    QStringList falhas;
    if (!estado.value(QStringLiteral("mdi")).toObject().value(QStringLiteral("tituloCabe")).toBool())
        falhas << QStringLiteral("título cortado");
    // Page by page, by Ctrl+Tab from inside the pages.
    for (int volta = 0; volta < 12; ++volta) {
        if (const QString f = esperarPronto({}); !f.isEmpty())
            QFAIL(qPrintable(f + QStringLiteral("\nfoto: ") + foto()));
        estado = programa_->perguntar(QStringLiteral("estado"));
        const QJsonArray paginas = programa_->perguntar(QStringLiteral("paginas")).value(QStringLiteral("paginas")).toArray();
        QJsonObject controle;
        // Page controls can be nested, so more than one may hold the focus; the first in the
        // probe's list is the one followed.
        for (const QJsonValue &v : paginas)
            if (v.toObject().value(QStringLiteral("comOFoco")).toBool() && controle.isEmpty())
                controle = v.toObject();
        const QString pagina = controle.isEmpty() ? QString()
                                                  : QStringLiteral(" página \"%1\"").arg(controle.value(QStringLiteral("texto")).toString());
        if (const QString foco = focoEmCampo(estado, janela); !foco.isEmpty())
            falhas << QStringLiteral("%1 foco em %2").arg(pagina, foco);
        if (const QString l = conferirLetras(janela + pagina); !l.isEmpty())
            falhas << l;
        // No page control holds the focus. A window without pages is then finished after this one
        // look, while a control with several pages is reported, because Ctrl+Tab has to start from
        // inside it.
        if (controle.isEmpty()) {
            for (const QJsonValue &v : paginas)
                if (v.toObject().value(QStringLiteral("paginas")).toInt() > 1)
                    falhas << QStringLiteral("páginas de %1 fora do alcance de Ctrl+Tab").arg(v.toObject().value(QStringLiteral("nome")).toString());
            break;
        }
        const int atual = controle.value(QStringLiteral("atual")).toInt();
        if (volta + 1 >= controle.value(QStringLiteral("paginas")).toInt())
            break;
        teclas(QStringLiteral("{C-Tab}"));
        const QString nome = controle.value(QStringLiteral("nome")).toString();
        // The condition ignores the state it is given and asks for the pages itself. That works
        // inside esperar because the answer to estado has been read to its end before the
        // condition is called, so the two answers cannot mix.
        programa_->esperar(
            [&](const QJsonObject &) {
                for (const QJsonValue &v : programa_->perguntar(QStringLiteral("paginas")).value(QStringLiteral("paginas")).toArray())
                    if (v.toObject().value(QStringLiteral("nome")).toString() == nome)
                        return v.toObject().value(QStringLiteral("atual")).toInt() != atual;
                return false;
            },
            ok, 5000);
        if (!ok) {
            falhas << QStringLiteral("%1: Ctrl+Tab não virou a página").arg(pagina);
            break;
        }
    }
    if (const QString f = esperarPronto({}); !f.isEmpty())
        QFAIL(qPrintable(f + QStringLiteral("\nfoto: ") + foto()));
    teclas(QStringLiteral("{C-F4}"));
    // The form must be gone from the list of open children; which window becomes active in its
    // place does not matter here.
    programa_->esperar(
        [&](const QJsonObject &e) { return !e.value(QStringLiteral("janelas")).toArray().contains(QJsonValue(janela)); }, ok, 10000);
    if (!ok)
        falhas << QStringLiteral("Ctrl+F4 não a fechou");
    // Known faults of the page turn, for the rules of the Tab order and of
    // Ctrl+Tab to mend: the page's scroll area or the page itself keeps the
    // focus, or a date field keeps Ctrl+Tab.
    static const QHash<QString, const char *> conhecidas{
        {QStringLiteral("Form_Usuario"), "a página de manutenção rolável fica com o foco na área de rolagem"},
        {QStringLiteral("Form_Ficha"), "a página de manutenção fica com o foco na própria página"},
        {QStringLiteral("Form_Estorno"), "a página da ficha fica com o foco na própria página"},
        {QStringLiteral("Form_BaixarRelacaoDeEntregas"), "Ctrl+Tab não vira a página a partir da data"}};
    // An expected failure is reported without failing the run. Should one of these windows pass,
    // QtTest counts the unexpected pass as a failure, so its entry has to leave the table then.
    if (const char *motivo = conhecidas.value(janela))
        QEXPECT_FAIL("", motivo, Continue);
    // The message may be built even when the check passes, so the picture is taken only if falhas
    // holds something.
    QVERIFY2(falhas.isEmpty(), qPrintable(falhas.join(QLatin1Char('\n')) + QStringLiteral("\nfoto: ") + (falhas.isEmpty() ? QString() : foto())));
}

// The window in front of the main one (the modal box, or the active
// window) has `valor` as its class or name (`chave`).
QString TestEstrada::aFrente(const QString &chave, const QString &valor)
{
    // Takes one reading and does not wait, so the steps that call it from conferir rely on andar
    // having seen the state settle.
    const QJsonObject estado = programa_->perguntar(QStringLiteral("estado"));
    QJsonObject frente = estado.value(QStringLiteral("modal")).toObject();
    if (frente.isEmpty())
        frente = estado.value(QStringLiteral("ativa")).toObject();
    const QString visto = frente.value(chave).toString();
    return visto == valor ? QString() : QStringLiteral("janela %1 esperada à frente, vista %2").arg(valor, visto);
}

// The active window's frame, in the main window's area.
QString TestEstrada::geometria(int x, int y, int largura, int altura)
{
    const QJsonObject mdi = programa_->perguntar(QStringLiteral("estado")).value(QStringLiteral("mdi")).toObject();
    // x and y are the frame's position in its parent, and the size includes the frame with its
    // title bar. The four numbers must match exactly.
    const QRect vista(mdi.value(QStringLiteral("x")).toInt(), mdi.value(QStringLiteral("y")).toInt(),
                      mdi.value(QStringLiteral("w")).toInt(), mdi.value(QStringLiteral("h")).toInt());
    const QRect esperada(x, y, largura, altura);
    return vista == esperada ? QString()
                             : QStringLiteral("janela em %1,%2 %3x%4, esperada em %5,%6 %7x%8")
                                   .arg(vista.x()).arg(vista.y()).arg(vista.width()).arg(vista.height())
                                   .arg(x).arg(y).arg(largura).arg(altura);
}

QString TestEstrada::contar(const QString &tabela, const QString &condicao, int esperado)
{
    // Reads through the test's own connection, so it sees only what the program has committed.
    // banco_ exists from the last step of primeiraPartida on, and no check before that may call
    // this.
    const int n = teste::contarLinhas(*banco_, tabela, condicao);
    return n == esperado ? QString() : QStringLiteral("%1 linhas em %2 (%3), %4 esperadas").arg(n).arg(tabela, condicao).arg(esperado);
}

// The first start on an empty database, by keys alone: where the database
// is, the firm's CNPJ and name, the first administrator, the login.
QList<Passo> TestEstrada::passos_primeiraPartida()
{
    QList<Passo> p;
    // No keys here: the step waits until the program puts its first question.
    p << Passo{.nome = u("pergunta o motor"), .caixa = u("PostgreSQL?")};
    // Two ways through the prompts, both ending at "Dados da Empresa", so the steps after them are
    // shared. The answers have to agree with configuracao_, or banco_ would open another database
    // than the program does.
    if (postgres_)
        p << Passo{.nome = u("Sim"), .teclas = u("{A-s}"), .caixa = u("Digite o Nome ou IP do Servidor")}
          << Passo{.nome = u("servidor"), .teclas = u("${pgServidor}{Enter}"), .caixa = u("Digite a Porta do Servidor"),
                   .texto = u("5432"), .selecao = u("5432")}
          << Passo{.nome = u("porta"), .teclas = u("${pgPorta}{Enter}"), .caixa = u("Digite o Nome do Banco de Dados")}
          << Passo{.nome = u("base"), .teclas = u("${pgBase}{Enter}"), .caixa = u("Digite o Login do Servidor SQL")}
          << Passo{.nome = u("login do servidor"), .teclas = u("${pgLogin}{Enter}"), .caixa = u("Digite a Senha")}
          << Passo{.nome = u("senha do servidor"), .teclas = u("{Enter}"), .caixa = u("Dados da Empresa")};
    else
        p << Passo{.nome = u("Não"), .teclas = u("{Enter}"), .caixa = u("Digite o Nome do Arquivo do Banco de Dados"),
                   .texto = u("Cesta.db"), .selecao = u("Cesta.db")}
          << Passo{.nome = u("arquivo"), .teclas = u("{Enter}"), .caixa = u("Dados da Empresa")};
    // The CNPJ has correct check digits: for 112223330001 and then 1122233300018 the weighted sums
    // are 102 and 120, which leave 3 and 10 when divided by 11, and 11 minus each gives 8 and 1.
    p << Passo{.nome = u("cnpj"), .teclas = u("11222333000181{Enter}"), .caixa = u("Digite o Nome da Empresa")}
      << Passo{.nome = u("nome da firma"), .teclas = u("TRANSPORTES ESTRADA{Enter}"), .caixa = u("Não há usuários cadastrados")}
      << Passo{.nome = u("administrador"), .teclas = u("{Enter}"), .caixa = u("Administrador do Sistema"),
               .foco = u("Edit_Login")}
      << Passo{.nome = u("dados do administrador"), .teclas = u("admin{Enter}ADMINISTRADOR{Enter}senha123{Enter}senha123{Enter}{Enter}"),
               .caixa = u("Login"), .foco = u("Edit_Login")}
      << Passo{.nome = u("login"), .teclas = u("admin{Enter}senha123{Enter}{Enter}"),
               .conferir = [this]() -> QString {
                   // The test connects only now, when the program has been taken through its
                   // prompts and the login and its tables can be expected. The later chapters
                   // count rows through this same connection.
                   banco_ = std::make_unique<db::Banco>(configuracao_);
                   banco_->abrir();
                   banco_->definirCatalogo(&catalogoDoSistema());
                   if (const QString f = contar(QStringLiteral("LicencaNaMolvaric"), {}, 1); !f.isEmpty())
                       return f;
                   // Part of the check, so the data is in place before the next chapter types its
                   // first key, and an exception from it fails this step.
                   montarDados();
                   return {};
               }};
    return p;
}

// The business data the road works on, written beside the running program
// as another workstation would.
void TestEstrada::montarDados()
{
    const QDate hoje = QDate::currentDate();
    teste::DadosDeTeste dados(*banco_, QStringLiteral("ADMIN"), QDateTime(hoje, QTime(8, 0)));
    const QString cesta = dados.cesta({.saldo = 500});
    // The delivery period spans the whole current month, so today falls inside it whatever the
    // day: in a month of 30 days, from the 1st to the 30th.
    teste::OpcoesDoPeriodo periodo{.mesDeReferencia = hoje.toString(QStringLiteral("MM/yyyy")),
                                   .entregaInicial = QDate(hoje.year(), hoje.month(), 1),
                                   .entregaFinal = QDate(hoje.year(), hoje.month(), hoje.daysInMonth())};
    const auto alfa = dados.empresa({.fantasia = QStringLiteral("ALFA ALIMENTOS"), .cesta = cesta, .periodo = periodo});
    const auto beta = dados.empresa({.fantasia = QStringLiteral("BETA BEBIDAS"), .cesta = cesta, .periodo = periodo});
    // Sixty users, but records only for the first fifty, so usuario51 (index 50) starts without
    // one. passos_fichaDeEntrega issues a record for that user and can expect exactly one row.
    const QStringList usuarios = dados.usuarios(alfa, 60);
    const QStringList fichas = dados.fichas(alfa.periodo, usuarios.mid(0, 50));
    dados.usuarios(beta, 5);
    // passos_veiculos expects a count of one, this vehicle, to show that the one it cancels was
    // not written.
    dados.veiculo({.placa = QStringLiteral("KTR-0001"), .motorista = QStringLiteral("JOAO MOTORISTA")});
    dados.tipoDeOcorrencia({.descricao = QStringLiteral("AUSENTE - RETORNA OUTRO DIA")});
    // The names start at 1, so ficha1 is fichas.at(0). The chapters that change records take
    // separate ranges: 1 to 6 for the route, 7 to 16 for the delivery list, 21 to 30 for printing.
    for (int i = 0; i < fichas.size(); ++i)
        valores_.insert(QStringLiteral("ficha%1").arg(i + 1), fichas.at(i));
    valores_.insert(QStringLiteral("usuario51"), usuarios.at(50));
    valores_.insert(QStringLiteral("mes"), periodo.mesDeReferencia);
    // The month field shows the slash by itself: 03/2025 is typed as 032025 and read back with the
    // slash.
    valores_.insert(QStringLiteral("mesDigitado"), QString(periodo.mesDeReferencia).remove(QLatin1Char('/')));
}

// One record issued by hand: a search refused and retyped, a company not
// found and retyped, the digits of a reader right after Alt+N.
QList<Passo> TestEstrada::passos_fichaDeEntrega()
{
    // The burst step sends Alt+N and fourteen digits without a pause, and all of them must land in
    // the company field of the new record. After a refusal the text must come back selected, so
    // that the next typing replaces it: ALFA takes the place of XYZ with nothing deleted by hand.
    // The saved record belongs to user 51, who had none before.
    return {
        Passo{.nome = u("abre pelo menu"), .teclas = u("{A-g}l"), .janela = u("Form_Ficha"), .foco = u("Edit_Consultar")},
        Passo{.nome = u("busca recusada"), .teclas = u("XYZ{Enter}"), .caixa = u("Usuário não encontrado")},
        Passo{.nome = u("busca volta selecionada"), .teclas = u("{Enter}"), .foco = u("Edit_Consultar"), .texto = u("XYZ"),
              .selecao = u("XYZ")},
        Passo{.nome = u("busca digitada de novo"), .teclas = u("FUNCIONARIO 5"), .foco = u("Edit_Consultar"),
              .texto = u("FUNCIONARIO 5")},
        Passo{.nome = u("busca acha"), .teclas = u("{Enter}"), .janela = u("Form_Ficha"), .foco = u("DBGrid_Consulta")},
        Passo{.nome = u("Alt+N e digitos de uma vez"), .teclas = u("{A-n}12345678901234"), .ritmo = Rajada,
              .janela = u("Form_Ficha"), .foco = u("Edit_Empresa"), .texto = u("12345678901234")},
        Passo{.nome = u("empresa recusada"), .teclas = u("{Enter}"), .caixa = u("Empresa não encontrada")},
        Passo{.nome = u("volta selecionada"), .teclas = u("{Enter}"), .foco = u("Edit_Empresa"),
              .texto = u("12345678901234"), .selecao = u("12345678901234")},
        Passo{.nome = u("digita de novo"), .teclas = u("XYZ{Enter}"), .caixa = u("Empresa não encontrada")},
        Passo{.nome = u("XYZ selecionado"), .teclas = u("{Enter}"), .foco = u("Edit_Empresa"), .texto = u("XYZ"),
              .selecao = u("XYZ")},
        Passo{.nome = u("ALFA substitui"), .teclas = u("ALFA"), .foco = u("Edit_Empresa"), .texto = u("ALFA")},
        Passo{.nome = u("empresa achada"), .teclas = u("{Enter}"), .foco = u("Edit_Usuario"), .texto = u("")},
        Passo{.nome = u("usuario"), .teclas = u("51{Enter}"), .foco = u("RxCalcEdit_Fichas"), .texto = u("1")},
        Passo{.nome = u("salva"), .teclas = u("{A:Salvar}"), .janela = u("Form_Ficha"),
              .conferir = [this] { return contar(QStringLiteral("Movimento"), QStringLiteral("Usuario = '%1'").arg(valores_.value(QStringLiteral("usuario51"))), 1); }},
        Passo{.nome = u("sai"), .teclas = u("{A:Sair}"), .janela = u(""), .fechada = u("Form_Ficha")},
    };
}

// The inquiry opened from the tool bar by Tab and Enter; a wrong number
// refused and the next one typed over it.
QList<Passo> TestEstrada::passos_consultaDeFichas()
{
    // Begins with no form open, as the chapter before leaves the screen, and the five Tabs are
    // counted from there. The refused number comes back selected, so ${ficha1} is typed over it
    // without clearing the field.
    return {
        Passo{.nome = u("Tab até Fichas"), .teclas = u("{Tab}{Tab}{Tab}{Tab}{Tab}"), .foco = u("SpeedItem_ConsultarFichas")},
        Passo{.nome = u("Enter abre"), .teclas = u("{Enter}"), .janela = u("Form_ConsultarFicha"), .foco = u("Edit_Consultar")},
        Passo{.nome = u("numero errado"), .teclas = u("000000000010{Enter}"), .caixa = u("Número da Ficha está errado")},
        Passo{.nome = u("volta selecionado"), .teclas = u("{Enter}"), .foco = u("Edit_Consultar"), .texto = u("000000000010"),
              .selecao = u("000000000010")},
        Passo{.nome = u("numero certo"), .teclas = u("${ficha1}{Enter}"), .janela = u("Form_ConsultarFicha"),
              .foco = u("DBGrid_Ficha")},
        Passo{.nome = u("Ctrl+F4 fecha"), .teclas = u("{C-F4}"), .janela = u(""), .fechada = u("Form_ConsultarFicha")},
    };
}

// A pickup: a month without a period refused and typed again.
QList<Passo> TestEstrada::passos_coletas()
{
    // November 2020 has no period, because montarDados makes periods for the current month only.
    // The digits 112020 show as 11/2020 and must return selected as a whole, so that the valid
    // month replaces them. Each later step starts from the field where the one before left the
    // focus.
    return {
        Passo{.nome = u("abre pelo menu"), .teclas = u("{A-o}e"), .janela = u("Form_Coletas"), .foco = u("Edit_Produto")},
        Passo{.nome = u("cesta"), .teclas = u("CESTA{Enter}"), .foco = u("DBLookupComboBox_Empresa")},
        Passo{.nome = u("empresa"), .teclas = u("{Enter}"), .foco = u("DBEdit_MesReferencia")},
        Passo{.nome = u("mes sem periodo"), .teclas = u("112020{Enter}"), .caixa = u("Período não Cadastrado!")},
        Passo{.nome = u("mes selecionado"), .teclas = u("{Enter}"), .foco = u("DBEdit_MesReferencia"),
              .texto = u("11/2020"), .selecao = u("11/2020")},
        Passo{.nome = u("mes digitado de novo"), .teclas = u("${mesDigitado}"), .foco = u("DBEdit_MesReferencia"),
              .texto = u("${mes}")},
        Passo{.nome = u("Sair pela letra"), .teclas = u("{A:Sair}"), .janela = u(""), .fechada = u("Form_Coletas")},
    };
}

// A vehicle's driver with a wrong CPF refused, the right one typed over it.
QList<Passo> TestEstrada::passos_veiculos()
{
    // The last two digits of a CPF are check digits. For 111444777 the first weighted sum is 162,
    // which leaves 8 when divided by 11, and 11 - 8 is 3; the second sum is 204, which leaves 6
    // and gives 5. So the ending 35 is accepted and 00 refused. After Cancelar the table must
    // still hold the single vehicle from montarDados.
    return {
        Passo{.nome = u("abre pelo menu"), .teclas = u("{A-c}c"), .janela = u("Form_Veiculo"), .foco = u("Edit_Consultar")},
        Passo{.nome = u("novo"), .teclas = u("{A-n}"), .foco = u("DBEdit1")},
        Passo{.nome = u("ate o cpf"), .teclas = u("KTR0002{Enter}{Enter}{Enter}{Enter}{Enter}"), .foco = u("DBEdit7")},
        Passo{.nome = u("cpf errado"), .teclas = u("11144477700{Enter}"), .caixa = u("Cpf está errado")},
        Passo{.nome = u("cpf selecionado"), .teclas = u("{Enter}"), .foco = u("DBEdit7"), .texto = u("111.444.777-00"),
              .selecao = u("111.444.777-00")},
        Passo{.nome = u("cpf certo"), .teclas = u("11144477735"), .foco = u("DBEdit7"), .texto = u("111.444.777-35")},
        Passo{.nome = u("aceito"), .teclas = u("{Enter}"), .foco = u("DBEdit8")},
        Passo{.nome = u("cancela"), .teclas = u("{A:Cancelar}"), .janela = u("Form_Veiculo"),
              .conferir = [this] { return contar(QStringLiteral("Veiculo"), {}, 1); }},
        Passo{.nome = u("sai"), .teclas = u("{A:Sair}"), .janela = u(""), .fechada = u("Form_Veiculo")},
    };
}

// A route fed at a reader's pace, with a refused number in the middle.
QList<Passo> TestEstrada::passos_roteiro()
{
    // Three records, a refused number, then three more: the counts of 3 and 6 show that the
    // refusal added no row and cost no key of the next number. The print steps set qualquerCaixa
    // because setup, preview and file dialog stand in front in turn; where it matters, conferir
    // tells by class or name which one it is.
    return {
        Passo{.nome = u("abre pelo menu"), .teclas = u("{A-e}r"), .janela = u("Form_Roteiro"), .foco = u("Edit_Numero")},
        Passo{.nome = u("novo"), .teclas = u("{A-n}"), .foco = u("MaskEdit_Ficha"), .texto = u("")},
        Passo{.nome = u("tres fichas"), .teclas = u("${ficha1}{Enter}${ficha2}{Enter}${ficha3}{Enter}"),
              .foco = u("MaskEdit_Ficha"), .texto = u(""),
              .conferir = [this] { return contar(QStringLiteral("Movimento"), QStringLiteral("Romaneio = '000001'"), 3); }},
        Passo{.nome = u("numero errado"), .teclas = u("000000000010{Enter}"), .caixa = u("Número da Ficha está errado")},
        Passo{.nome = u("volta selecionado"), .teclas = u("{Enter}"), .foco = u("MaskEdit_Ficha"), .texto = u("000000000010"),
              .selecao = u("000000000010")},
        Passo{.nome = u("mais tres"), .teclas = u("${ficha4}{Enter}${ficha5}{Enter}${ficha6}{Enter}"),
              .foco = u("MaskEdit_Ficha"), .texto = u(""),
              .conferir = [this] { return contar(QStringLiteral("Movimento"), QStringLiteral("Romaneio = '000001'"), 6); }},
        Passo{.nome = u("imprimir"), .teclas = u("{A:Imprimir}"), .qualquerCaixa = true,
              .conferir = [this] { return modalDeClasse(QStringLiteral("ktrm::print::PrintSetupDialog")); }},
        Passo{.nome = u("destino"), .teclas = u("{Up}{Up}{Up}{Up}{Up}{Up}{Up}{F4}"), .qualquerCaixa = true},
        Passo{.nome = u("dispositivo"), .teclas = u("{Up}{Enter}"), .qualquerCaixa = true, .foco = u("ComboBox_Destino"),
              .texto = u("Impressora matricial (dispositivo)")},
        Passo{.nome = u("arquivo do dispositivo"), .teclas = u("{Enter}${pasta}/roteiro.prn{Enter}"), .qualquerCaixa = true,
              .foco = u("ComboBox_Modelo")},
        // The route sheet asks for its preview.
        Passo{.nome = u("visualizar marcado"), .teclas = u("{Enter}"), .qualquerCaixa = true, .foco = u("CheckBox_Visualizar"),
              .conferir = [this]() -> QString {
                  // The probe sends marcado only for checkable buttons, so a box that is not found
                  // also reads as unchecked and fails the step.
                  return programa_->perguntar(QStringLiteral("campo CheckBox_Visualizar")).value(QStringLiteral("marcado")).toBool()
                             ? QString() : QStringLiteral("visualizar desmarcado");
              }},
        Passo{.nome = u("previa"), .teclas = u("{A:OK}"), .qualquerCaixa = true,
              .conferir = [this] { return modalDeClasse(QStringLiteral("ktrm::print::PreviewWindow")); }},
        Passo{.nome = u("salvar como texto"), .teclas = u("{A:Salvar como texto}"), .qualquerCaixa = true,
              .conferir = [this] { return modalDeNome(QStringLiteral("DialogoDeArquivo")); }},
        Passo{.nome = u("nome do arquivo"), .teclas = u("${pasta}/roteiro.txt{Enter}"), .qualquerCaixa = true,
              .conferir = [this]() -> QString {
                  // The preview has to be in front again before the file is opened, which shows
                  // that the file dialog has closed.
                  if (const QString f = modalDeClasse(QStringLiteral("ktrm::print::PreviewWindow")); !f.isEmpty())
                      return f;
                  QFile texto(QDir(programa_->pasta()).filePath(QStringLiteral("roteiro.txt")));
                  if (!texto.open(QIODevice::ReadOnly))
                      return QStringLiteral("roteiro.txt não foi gravado");
                  const QByteArray folha = texto.readAll();
                  // The sixth record was entered after the refused number, so this name proves
                  // that the sheet holds the second group as well.
                  return folha.contains("FUNCIONARIO 6") ? QString() : QStringLiteral("a folha não tem a sexta ficha");
              }},
        Passo{.nome = u("fecha a previa"), .teclas = u("{A:Fechar}"), .janela = u("Form_Roteiro"),
              .fechada = u("ktrm::print::PreviewWindow")},
        Passo{.nome = u("sai"), .teclas = u("{A:Sair}"), .janela = u(""), .fechada = u("Form_Roteiro")},
    };
}

// A delivery list: the head by keys, the route read in, records read at a
// reader's pace with a refused number in the middle, the list printed to
// a device file (its first print takes the baskets out of stock).
QList<Passo> TestEstrada::passos_relacao()
{
    // The numbers are typed with no Enter between them: the field takes each one as soon as it is
    // complete and leaves it selected, so the next overwrites it. The counts of 5 and 10 show that
    // the refused number left no row. List 000001 stays in the database for passos_baixa to
    // settle.
    return {
        Passo{.nome = u("abre pelo menu"), .teclas = u("{A-e}e"), .janela = u("Form_RelacaoDeEntrega"),
              .foco = u("MaskEdit_RelacaoEntrega")},
        Passo{.nome = u("pagina da cabeca"), .teclas = u("{C-Tab}"), .foco = u("DBEdit_Placa")},
        Passo{.nome = u("nova"), .teclas = u("{A-n}"), .foco = u("DBEdit_Placa"), .texto = u("")},
        Passo{.nome = u("placa"), .teclas = u("KTR-0001{Enter}"), .foco = u("DBEdit_Saida")},
        Passo{.nome = u("grava"), .teclas = u("{A:Gravar}"), .foco = u("RzEdit_Numero"),
              .conferir = [this] { return contar(QStringLiteral("RelacaoDeEntrega"), QStringLiteral("RelacaoEntrega = '000001' AND Situacao = 'Aberta'"), 1); }},
        Passo{.nome = u("cinco fichas"), .teclas = u("${ficha7}${ficha8}${ficha9}${ficha10}${ficha11}"),
              .foco = u("RzEdit_Numero"), .texto = u("${ficha11}"), .selecao = u("${ficha11}"),
              .conferir = [this] { return contar(QStringLiteral("RelacaoDeEntregaMovimento"), QStringLiteral("NumeroRelacaoEntrega = '000001'"), 5); }},
        Passo{.nome = u("numero errado"), .teclas = u("000000000010"), .caixa = u("Número da Ficha está Errado")},
        Passo{.nome = u("volta selecionado"), .teclas = u("{Enter}"), .foco = u("RzEdit_Numero"), .texto = u("000000000010"),
              .selecao = u("000000000010")},
        Passo{.nome = u("mais cinco"), .teclas = u("${ficha12}${ficha13}${ficha14}${ficha15}${ficha16}"),
              .foco = u("RzEdit_Numero"), .texto = u("${ficha16}"),
              .conferir = [this] { return contar(QStringLiteral("RelacaoDeEntregaMovimento"), QStringLiteral("NumeroRelacaoEntrega = '000001'"), 10); }},
        Passo{.nome = u("sai"), .teclas = u("{A:Sair}"), .janela = u(""), .fechada = u("Form_RelacaoDeEntrega")},
    };
}

// Ten records printed by their number range to a device file, the print
// set up by keys: ten marked printed, ten forms in the file.
QList<Passo> TestEstrada::passos_impressaoDeFichas()
{
    // The range is ficha21 to ficha30, apart from the records of the route and the delivery list.
    // Output goes to a file in the program's folder in place of a printer port, which lets the
    // step after OK read back the bytes that were sent.
    return {
        Passo{.nome = u("abre pelo menu"), .teclas = u("{A-g}i"), .janela = u("Form_FichaSelecionaImpressao"),
              .foco = u("ComboBox_Tipo")},
        Passo{.nome = u("lista de tipos"), .teclas = u("{F4}"), .qualquerCaixa = true},
        Passo{.nome = u("por intervalo"), .teclas = u("{Down}{Enter}"), .foco = u("ComboBox_Tipo"), .texto = u("Por Intervalo")},
        Passo{.nome = u("ficha inicial"), .teclas = u("{Enter}"), .foco = u("MaskEdit_FichaInicial")},
        Passo{.nome = u("intervalo"), .teclas = u("${ficha21}{Enter}${ficha30}{Enter}"), .foco = u("DBGrid_Ficha")},
        Passo{.nome = u("imprimir"), .teclas = u("{A:Imprimir}"), .caixa = u("Impressão de Fichas")},
        Passo{.nome = u("destino"), .teclas = u("{Up}{Up}{Up}{Up}{Up}{Up}{Up}"), .caixa = u("Impressão de Fichas"),
              .foco = u("ComboBox_Destino")},
        Passo{.nome = u("lista de destinos"), .teclas = u("{F4}"), .qualquerCaixa = true},
        Passo{.nome = u("dispositivo"), .teclas = u("{Up}{Enter}"), .caixa = u("Impressão de Fichas"),
              .foco = u("ComboBox_Destino"), .texto = u("Impressora matricial (dispositivo)")},
        Passo{.nome = u("arquivo do dispositivo"), .teclas = u("{Enter}${pasta}/lpt1.prn"), .caixa = u("Impressão de Fichas"),
              .foco = u("Edit_Dispositivo"), .texto = u("${pasta}/lpt1.prn")},
        Passo{.nome = u("OK imprime"), .teclas = u("{A:OK}"), .janela = u("Form_FichaSelecionaImpressao"),
              .conferir = [this]() -> QString {
                  // Two counts are made. The first finds ten printed records inside the range; the
                  // second finds ten in the whole table, which proves that none outside the range
                  // was marked.
                  const QString intervalo = QStringLiteral("Controle BETWEEN '%1' AND '%2'")
                                                .arg(valores_.value(QStringLiteral("ficha21")), valores_.value(QStringLiteral("ficha30")));
                  if (const QString f = contar(QStringLiteral("Movimento"), intervalo + QStringLiteral(" AND Impresso = 'SIM'"), 10); !f.isEmpty())
                      return f;
                  if (const QString f = contar(QStringLiteral("Movimento"), QStringLiteral("Impresso = 'SIM'"), 10); !f.isEmpty())
                      return f;
                  QFile arquivo(QDir(programa_->pasta()).filePath(QStringLiteral("lpt1.prn")));
                  if (!arquivo.open(QIODevice::ReadOnly))
                      return QStringLiteral("nada no dispositivo");
                  const QByteArray impresso = arquivo.readAll();
                  // Both ends belong to the range, so 21 to 30 makes ten numbers, and each has to
                  // appear in the output.
                  for (int i = 21; i <= 30; ++i)
                      if (!impresso.contains(valores_.value(QStringLiteral("ficha%1").arg(i)).toLatin1()))
                          return QStringLiteral("ficha %1 fora do dispositivo").arg(valores_.value(QStringLiteral("ficha%1").arg(i)));
                  return {};
              }},
        Passo{.nome = u("sai"), .teclas = u("{A:Sair}"), .janela = u(""), .fechada = u("Form_FichaSelecionaImpressao")},
    };
}

// Ctrl+F4 with a row being typed keeps it; cancelled, Ctrl+F4 leaves.
QList<Passo> TestEstrada::passos_usuarios()
{
    // The first Ctrl+F4 must leave the form, the focus and the typed 12345 as they were; only
    // after Cancelar does the same key close the form. The last count looks for the register with
    // leading zeros, 00012345, and expects no row.
    return {
        Passo{.nome = u("abre pelo menu"), .teclas = u("{A-c}u"), .janela = u("Form_Usuario")},
        Passo{.nome = u("novo"), .teclas = u("{A-n}"), .janela = u("Form_Usuario"), .foco = u("DBEdit_Registro")},
        Passo{.nome = u("registro"), .teclas = u("12345"), .foco = u("DBEdit_Registro"), .texto = u("12345")},
        Passo{.nome = u("Ctrl+F4 nao perde"), .teclas = u("{C-F4}"), .janela = u("Form_Usuario"), .foco = u("DBEdit_Registro"),
              .texto = u("12345")},
        Passo{.nome = u("cancela"), .teclas = u("{A:Cancelar}"), .janela = u("Form_Usuario")},
        Passo{.nome = u("Ctrl+F4 fecha"), .teclas = u("{C-F4}"), .janela = u(""), .fechada = u("Form_Usuario"),
              .conferir = [this] { return contar(QStringLiteral("Usuario"), QStringLiteral("Registro = '00012345'"), 0); }},
    };
}

// Settles delivery list 000001, which passos_relacao made, so this chapter cannot stand without
// that one. On the way it visits the second page, where an empty plate is refused when the focus
// leaves forwards by Tab but lets it go back by Shift+Tab. The settlement is asked on the first
// page and confirmed in a box.
QList<Passo> TestEstrada::passos_baixa()
{
    return {
        Passo{.nome = u("abre pelo menu"), .teclas = u("{A-e}bb"), .janela = u("Form_BaixarRelacaoDeEntregas"),
              .foco = u("DateTimePicker_Data")},
        Passo{.nome = u("pagina individual"), .teclas = u("{C-Tab}"), .janela = u("Form_BaixarRelacaoDeEntregas"),
              .foco = u("DBGrid1")},
        Passo{.nome = u("ate a nova placa"), .teclas = u("{Tab}{Tab}{Tab}"), .foco = u("MaskEdit_PlacaIndividual")},
        Passo{.nome = u("placa vazia recusada"), .teclas = u("{Tab}"), .caixa = u("Veiculo não Localizado!")},
        Passo{.nome = u("volta a placa"), .teclas = u("{Enter}"), .foco = u("MaskEdit_PlacaIndividual")},
        Passo{.nome = u("vazia sai para tras"), .teclas = u("{S-Tab}"), .foco = u("BitBtn_GerarOcondividual")},
        Passo{.nome = u("volta a primeira pagina"), .teclas = u("{C-S-Tab}"), .foco = u("DateTimePicker_Data")},
        Passo{.nome = u("baixar"), .teclas = u("{A:Baixar}"), .caixa = u("Confirma Baixa desta Relação de Entrega ?")},
        Passo{.nome = u("sim"), .teclas = u("{A-s}"), .janela = u("Form_BaixarRelacaoDeEntregas"), .foco = u("DateTimePicker_Data"),
              .conferir = [this]() -> QString {
                  // Both sides are checked: the list has changed its state, and the ten records
                  // that passos_relacao counted on it carry a delivery date and this kind of
                  // settlement.
                  if (const QString f = contar(QStringLiteral("RelacaoDeEntrega"), QStringLiteral("RelacaoEntrega = '000001' AND Situacao = 'Baixada'"), 1); !f.isEmpty())
                      return f;
                  return contar(QStringLiteral("Movimento"), QStringLiteral("RelacaoEntrega = '000001' AND Entrega IS NOT NULL AND TipoDeBaixa = 'NA R.E'"), 10);
              }},
        Passo{.nome = u("sai"), .teclas = u("{A:Sair}"), .janela = u(""), .fechada = u("Form_BaixarRelacaoDeEntregas")},
    };
}

// Report windows open at their size, or the least that shows them whole.
QList<Passo> TestEstrada::passos_relatorios()
{
    // The four numbers given to geometria are x, y, width and height of the frame. Each window is
    // closed before the next one opens, and fechada proves that it is gone.
    return {
        Passo{.nome = u("sintetico"), .teclas = u("{A-e}li"), .janela = u("Form_MovimentoRelatorioSelecao04"),
              .conferir = [this] { return geometria(80, 80, 609, 333); }},
        Passo{.nome = u("fecha"), .teclas = u("{C-F4}"), .janela = u(""), .fechada = u("Form_MovimentoRelatorioSelecao04")},
        Passo{.nome = u("aguardando embarque"), .teclas = u("{A-e}lc"), .janela = u("Form_MovimentoRelatorioSelecao01"),
              .conferir = [this] { return geometria(207, 120, 518, 230); }},
        Passo{.nome = u("fecha de novo"), .teclas = u("{C-F4}"), .janela = u(""), .fechada = u("Form_MovimentoRelatorioSelecao01")},
    };
}

// Results the operator reads whole: the protocol's search takes the first
// letters, the import's counters and heading show, the user list shows its
// rows whole.
QList<Passo> TestEstrada::passos_resultadosNaTela()
{
    // Reads one yes-or-no value of a field, such as cabe or visivel. An absent key reads as false,
    // so a field that is not found, or one of a class without that key, is reported and does not
    // pass unnoticed.
    const auto campoMostrado = [this](const char *nome, const char *chave) -> QString {
        const QJsonObject c = programa_->perguntar(QStringLiteral("campo ") + QLatin1String(nome));
        return c.value(QLatin1String(chave)).toBool() ? QString() : QStringLiteral("%1 sem %2").arg(QLatin1String(nome), QLatin1String(chave));
    };
    // The menu items are given by object name, so their letters may change without touching these
    // steps. The import is pointed at a file that the road never writes and is answered with Não,
    // because what counts here is that its heading and counters can be read afterwards.
    return {
        Passo{.nome = u("protocolo abre no nome"), .teclas = u("{M:ImpressodeProtocolodeLiberaodeCadasrtro1}"),
              .janela = u("Form_ImpressaoDeProtocolo"), .foco = u("Edit_Pesquisa")},
        Passo{.nome = u("nome de uma vez"), .teclas = u("ALFA"), .ritmo = Rajada, .foco = u("Edit_Pesquisa"), .texto = u("ALFA")},
        Passo{.nome = u("protocolo fecha"), .teclas = u("{C-F4}"), .janela = u(""), .fechada = u("Form_ImpressaoDeProtocolo")},
        Passo{.nome = u("cartoplam abre"), .teclas = u("{M:ImportarBasedeDadosCARTOPLAN1}"), .janela = u("Form_ImportarCartoplan"),
              .foco = u("Edit_Origem"), .conferir = [campoMostrado] { return campoMostrado("Label_Titulo", "cabe"); }},
        Passo{.nome = u("arquivo que falta"), .teclas = u("${pasta}/naoexiste.txt{A:Importar  Arquivo}"),
              .caixa = u("Exclui a Base de Dados Antiga")},
        Passo{.nome = u("mantem a base"), .teclas = u("{A:Não}"), .caixa = u("Importação não efetuada")},
        Passo{.nome = u("contadores a vista"), .teclas = u("{Enter}"), .janela = u("Form_ImportarCartoplan"),
              .conferir = [campoMostrado]() -> QString {
                  // visivel means wholly in view and not just shown, so a counter cut off by the
                  // widget around it fails here too.
                  for (const char *c : {"RxCalcEdit_Lido", "RxCalcEdit_Atualizado", "RxCalcEdit_Cancelado"})
                      if (const QString f = campoMostrado(c, "visivel"); !f.isEmpty())
                          return f;
                  return campoMostrado("Label_Titulo", "cabe");
              }},
        Passo{.nome = u("cartoplam fecha"), .teclas = u("{C-F4}"), .janela = u(""), .fechada = u("Form_ImportarCartoplan")},
        Passo{.nome = u("administracao de usuarios"), .teclas = u("{M:Administraodeusurios2}"),
              .conferir = [this, campoMostrado]() -> QString {
                  // This form is looked for in front of the main window and not among the MDI
                  // children, which is why the step names no janela. When it closes, fechada finds
                  // its name among the top-level windows.
                  if (const QString f = modalDeNome(QStringLiteral("Form_AdministracaoDeUsuarios")); !f.isEmpty())
                      return f;
                  return campoMostrado("ListBox_Usuarios", "cabe");
              }},
        Passo{.nome = u("administracao fecha"), .teclas = u("{A:Sair}"), .fechada = u("Form_AdministracaoDeUsuarios")},
    };
}

// The test's own application object exists before initTestCase starts Xvfb, so this process does
// not draw on the road's display; the program gets that display through its DISPLAY variable.
QTEST_MAIN(TestEstrada)
#include "tst_estrada.moc"

/*
 * Maintains the stored layouts and uses one of them to turn the lines of a fixed-width file into
 * rows of Usuario. CamposDoLayout() ties the parts together: its names are the columns of
 * UsuarioImportar, the keys of a layout's positions and the fields of the parsed record. An import
 * parses the layout, validates the whole file, then opens one transaction, takes the locks and
 * sends the accepted lines one by one to GravarUsuarioImportado(). The commit is the last step, so
 * an exception on the way leaves before it.
 */
#include "importacao_de_usuarios.h"

#include "platform/db/banco.h"
#include "platform/db/dialeto.h"
#include "platform/db/gravador.h"
#include "platform/files/fixed_width.h"
#include "shell/numero.h"
#include "shell/recusa.h"

#include <QRegularExpression>

#include <algorithm>

namespace ktrm {

namespace {

// A layout built into the program. Its code is fixed here, whereas IncluirLayout() takes one from
// the number series.
struct Embutido {
    const char *codigo;
    const char *descricao;
    QMap<QString, QString> posicoes;
};

// Gives every field "000/000" first and then overwrites the listed ones, so a layout names just
// the fields its file has. The order matters because QMap::insert replaces the value of an
// existing key. An empty list, as in "SISTEMA->SISTEMA", leaves all fourteen fields at "000/000".
QMap<QString, QString> posicoes(std::initializer_list<std::pair<const char *, const char *>> lista)
{
    QMap<QString, QString> p;
    for (const QString &campo : CamposDoLayout())
        p.insert(campo, QStringLiteral("000/000"));
    for (const auto &[campo, valor] : lista)
        p.insert(QString::fromLatin1(campo), QString::fromLatin1(valor));
    return p;
}

// Positions are start/length, counted from column 1. In "SISTEMA ANTIGO" Registro 001/008 covers
// columns 1 to 8, Nome 009/040 covers 9 to 48, and Endereco begins at 49.
const QList<Embutido> &embutidos()
{
    static const QList<Embutido> lista{
        {"00001", "SISTEMA->SISTEMA", posicoes({})},
        {"00002", "SISTEMA ANTIGO",
         posicoes({{"Registro", "001/008"}, {"Ativo", "327/001"}, {"Nome", "009/040"}, {"Endereco", "049/040"},
                   {"Bairro", "089/025"}, {"Cidade", "114/025"}, {"Cep", "139/008"}, {"Uf", "147/002"},
                   {"Pagina", "149/018"}, {"Fone", "328/015"}, {"Referencia1", "167/100"},
                   {"Referencia2", "267/060"}})},
        {"00003", "VR->KUQ",
         posicoes({{"Registro", "002/008"}, {"Nome", "010/040"}, {"Endereco", "050/080"}, {"Bairro", "130/015"},
                   {"Cidade", "153/020"}, {"Cep", "145/008"}, {"Uf", "173/002"}, {"Pagina", "175/005"},
                   {"Referencia1", "181/080"}, {"Referencia2", "261/080"}})},
    };
    return lista;
}

// A field missing from the map is written as "000/000", so an insert or update sets all the
// position columns. Codigo and Descricao are left out on purpose of use: AlterarLayout() must not
// touch them, and IncluirLayout() adds them itself.
db::Valores colunasDoLayout(const LayoutDeUsuario &layout)
{
    db::Valores v;
    for (const QString &campo : CamposDoLayout())
        v.append({campo, layout.posicoes.value(campo, QStringLiteral("000/000"))});
    return v;
}

// The layout's positions as a record layout; a value not SSS/LLL is refused, naming its field.
files::RecordLayout registroDoLayout(const LayoutDeUsuario &layout)
{
    // The anchors make the whole value count: "001/008" passes, while "1/8" or a lone "/" is
    // refused.
    static const QRegularExpression forma(QStringLiteral("^(\\d{3})/(\\d{3})$"));
    QList<files::Field> campos;
    for (const QString &campo : CamposDoLayout()) {
        const QString valor = layout.posicoes.value(campo, QStringLiteral("000/000")).trimmed();
        const auto m = forma.match(valor);
        if (!m.hasMatch())
            throw Recusa(QStringLiteral("Posição inválida no campo %1: \"%2\" (use SSS/LLL)").arg(campo, valor));
        // Both groups are exactly three digits, so toInt() cannot fail here: "327/001" gives start
        // 327 and length 1.
        campos.append({campo, m.captured(1).toInt(), m.captured(2).toInt()});
    }
    return files::RecordLayout(campos);
}

// Just a capital "N", with blanks around it ignored, means inactive. Blank text, "n" or anything
// else gives "SIM", so a layout whose Ativo field yields no text makes its employees active.
QString ativoDe(const QString &texto)
{
    return texto.trimmed() == QLatin1String("N") ? QStringLiteral("NAO") : QStringLiteral("SIM");
}

// abcde -> abc-d-e, the street guide's page form.
QString paginaDoGuia(const QString &texto)
{
    // Blank text stays empty instead of becoming "--". Otherwise the cut is by position, without
    // trimming: "012A3" gives "012-A-3", a sixth character is dropped, and "012" gives "012--".
    if (texto.trimmed().isEmpty())
        return {};
    return texto.left(3) + QLatin1Char('-') + texto.mid(3, 1) + QLatin1Char('-') + texto.mid(4, 1);
}

}  // namespace

// The names are spliced into SQL as column names and bind markers, so they must match the columns
// of UsuarioImportar. Both the SELECT and the reading loop in LerLayouts() follow this order. The
// list is built on the first call and lives until the program ends, so the reference stays valid.
const QStringList &CamposDoLayout()
{
    static const QStringList campos{QStringLiteral("Registro"),    QStringLiteral("Ativo"),
                                    QStringLiteral("Nome"),        QStringLiteral("Endereco"),
                                    QStringLiteral("Bairro"),      QStringLiteral("Cidade"),
                                    QStringLiteral("Uf"),          QStringLiteral("Cep"),
                                    QStringLiteral("Pagina"),      QStringLiteral("Referencia1"),
                                    QStringLiteral("Referencia2"), QStringLiteral("Referencia3"),
                                    QStringLiteral("Fone"),        QStringLiteral("PessoaAutorizada")};
    return campos;
}

QList<QVariantList> EmpresasParaTroca(db::Banco &banco)
{
    // Empresa as second key keeps the order fixed among companies with the same Fantasia. Both
    // windows depend on the column order: the export combo reads columns 0 and 2 by index.
    db::Comando c(banco, QStringLiteral("SELECT Empresa, Cgc, Fantasia, RazaoSocial FROM Empresa ORDER BY Fantasia, Empresa"));
    c.executar();
    QList<QVariantList> linhas;
    while (c.proxima())
        linhas.append({c.texto(0), c.texto(1), c.texto(2), c.texto(3)});
    return linhas;
}

void SemearLayouts(db::Banco &banco)
{
    QStringList colunas{QStringLiteral("Codigo"), QStringLiteral("Descricao")};
    colunas += CamposDoLayout();
    // Columns and bind markers come from the same list, so they stay in step: "Codigo, Descricao,
    // Registro, ..." pairs with ":Codigo, :Descricao, :Registro, ...".
    QStringList marcas;
    for (const QString &c : colunas)
        marcas << QLatin1Char(':') + c;
    for (const Embutido &e : embutidos()) {
        const QString descricao = QString::fromLatin1(e.descricao);
        // The test is by description, not by code. A built-in layout whose positions were edited
        // is therefore left as it is, while one that was deleted is inserted again at the next
        // seeding.
        db::Comando existe(banco, QStringLiteral("SELECT 1 FROM UsuarioImportar WHERE Descricao = :d"));
        if (existe.bind(QStringLiteral("d"), descricao).primeira())
            continue;
        // Two workstations seeding at once: the second insert of a code does nothing.
        db::Comando c(banco,
                      QStringLiteral("INSERT INTO UsuarioImportar (%1) VALUES (%2) ON CONFLICT (Codigo) DO NOTHING")
                          .arg(colunas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
                      QStringLiteral("UsuarioImportar"));
        c.bind(QStringLiteral("Codigo"), QString::fromLatin1(e.codigo));
        c.bind(QStringLiteral("Descricao"), descricao);
        for (const QString &campo : CamposDoLayout())
            c.bind(campo, e.posicoes.value(campo));
        c.executar();
    }
}

QList<LayoutDeUsuario> LerLayouts(db::Banco &banco)
{
    db::Comando c(banco, QStringLiteral("SELECT Codigo, Descricao, %1 FROM UsuarioImportar ORDER BY Codigo")
                             .arg(CamposDoLayout().join(QStringLiteral(", "))));
    c.executar();
    QList<LayoutDeUsuario> layouts;
    while (c.proxima()) {
        LayoutDeUsuario l{c.texto(0), c.texto(1), {}};
        // Codigo and Descricao take columns 0 and 1, so field i is read from column i + 2:
        // Registro from 2, PessoaAutorizada from 15.
        for (qsizetype i = 0; i < CamposDoLayout().size(); ++i)
            l.posicoes.insert(CamposDoLayout()[i], c.texto(int(i + 2)));
        layouts << l;
    }
    return layouts;
}

QString IncluirLayout(db::Banco &banco, const LayoutDeUsuario &layout)
{
    // The number is drawn and the row inserted in the same transaction; if the insert throws,
    // confirmar() is not reached. The code in the caller's layout is ignored.
    db::Transacao transacao(banco);
    const QString codigo = ProximoNumero(banco, series::UsuarioImportar);
    // ImportarUsuarios() compares the description with "VR->KUQ" by exact case, so upper case here
    // means a layout passed in as "vr->kuq" is treated as that one too.
    db::Valores v{{QStringLiteral("Codigo"), codigo}, {QStringLiteral("Descricao"), layout.descricao.toUpper()}};
    v += colunasDoLayout(layout);
    db::inserir(banco, QStringLiteral("UsuarioImportar"), v);
    transacao.confirmar();
    return codigo;
}

void AlterarLayout(db::Banco &banco, const LayoutDeUsuario &layout)
{
    db::atualizar(banco, QStringLiteral("UsuarioImportar"), colunasDoLayout(layout), QStringLiteral("Codigo = :c"),
                  {{QStringLiteral("c"), layout.codigo}});
}

void ExcluirLayout(db::Banco &banco, const QString &codigo)
{
    db::Comando c(banco, QStringLiteral("DELETE FROM UsuarioImportar WHERE Codigo = :c"));
    c.bind(QStringLiteral("c"), codigo).executar();
}

void BloquearEmpresaParaImportar(db::Banco &banco, const QString &empresa)
{
    // Series row first, company row second. Code that takes both must keep this order, or two
    // transactions could each hold one row and wait for the other.
    BloquearSerie(banco, series::Usuario);
    db::Comando c(banco, QStringLiteral("SELECT Empresa FROM Empresa WHERE Empresa = :e") +
                             banco.dialeto().paraAtualizar());
    c.bind(QStringLiteral("e"), empresa);
    if (!c.primeira())
        throw Recusa(QStringLiteral("Empresa não encontrada"));
}

// `registro` is compared as given, so the caller trims it first. `valores` must not hold Usuario,
// Empresa or Registro, which are added here. When a registration occurs twice in one file, the
// second line finds the row the first one inserted and updates it.
void GravarUsuarioImportado(db::Banco &banco, const QString &empresa, const QString &registro,
                            const db::Valores &valores)
{
    db::Comando procura(banco, QStringLiteral("SELECT Usuario FROM Usuario WHERE Empresa = :Empresa AND Registro = :Registro"),
                        QStringLiteral("Usuario"));
    procura.bind(QStringLiteral("Empresa"), empresa).bind(QStringLiteral("Registro"), registro);
    db::Valores todos{{QStringLiteral("Registro"), registro}};
    todos += valores;
    if (procura.primeira()) {
        const QString usuario = procura.texto(0);
        db::atualizar(banco, QStringLiteral("Usuario"), todos, QStringLiteral("Usuario = :u"),
                      {{QStringLiteral("u"), usuario}});
    } else {
        todos.prepend({QStringLiteral("Empresa"), empresa});
        todos.prepend({QStringLiteral("Usuario"), ProximoNumero(banco, series::Usuario)});
        // A new employee starts with 0 unless the caller supplied a quantity. The update path adds
        // nothing, so an existing employee's quantity is kept when `valores` does not name it.
        const bool comQuantidade = std::any_of(todos.cbegin(), todos.cend(), [](const auto &par) {
            return par.first == QLatin1String("QuantidadeDeFichas");
        });
        if (!comQuantidade)
            todos.append({QStringLiteral("QuantidadeDeFichas"), 0});
        db::inserir(banco, QStringLiteral("Usuario"), todos);
    }
}

ResultadoDaImportacao ImportarUsuarios(db::Banco &banco, const LayoutDeUsuario &layout, const QString &empresa,
                                       const QString &caminho, const QDate &hoje, const PerguntaDeLinha &pergunta,
                                       const Progresso &progresso)
{
    // Comes before the file is touched, so a malformed position is refused without reading a line.
    const files::RecordLayout registro = registroDoLayout(layout);
    const files::Field &campoRegistro = registro.field(QStringLiteral("Registro"));
    // Decided by the description, not the code. It has two effects below: the page is rewritten by
    // paginaDoGuia(), and the company's employees are made inactive before the lines are written.
    const bool vrKuq = layout.descricao.trimmed() == LayoutVrKuq;

    // The callback reports a bad line by throwing FieldError. The column it gives is the start of
    // Registro, raised to 1 when the position is "000/...", since columns count from 1.
    const ArquivoValidado validado = ValidarArquivo(
        caminho, banco.arquivos(),
        [&](const QString &linha, qint64 numero) {
            // Every line without one would become the same employee.
            if (registro.text(linha, QStringLiteral("Registro")).trimmed().isEmpty())
                throw files::FieldError(numero, std::max(1, campoRegistro.start), QStringLiteral("Registro"),
                                        QStringLiteral("registro vazio"));
        },
        pergunta, progresso);
    ResultadoDaImportacao r;
    r.totalLido = int(validado.totalLido);
    r.cancelados = int(validado.recusadas.size());
    // Must come before the transaction: with "VR->KUQ", a file without accepted lines would
    // otherwise make the whole company inactive and write nobody back.
    if (validado.aceitas() == 0)
        throw Recusa(MensagemArquivoRecusado);

    // Midnight of the given day, the same value for the whole run. It goes to updated employees as
    // well as new ones.
    const QDateTime cadastro(hoje, QTime(0, 0));
    db::Transacao transacao(banco);
    BloquearEmpresaParaImportar(banco, empresa);
    // Has to precede the lines: those found in the file get their Ativo from the line afterwards,
    // and employees missing from it stay "NAO". Run after them, it would undo what the file said.
    if (vrKuq) {
        db::Comando inativar(banco, QStringLiteral("UPDATE Usuario SET Ativo = 'NAO' WHERE Empresa = :e"));
        inativar.bind(QStringLiteral("e"), empresa).executar();
    }
    AplicarArquivo(
        validado,
        [&](const QString &linha, qint64) {
            const auto campo = [&](const char *nome) { return registro.text(linha, QString::fromLatin1(nome)); };
            const QString pagina = vrKuq ? paginaDoGuia(campo("Pagina")) : campo("Pagina");
            // The registration is the lookup key, so it is trimmed: "123     " and "123" must
            // reach the same employee.
            GravarUsuarioImportado(banco, empresa, campo("Registro").trimmed(),
                                   {{QStringLiteral("Nome"), campo("Nome")},
                                    {QStringLiteral("Endereco"), campo("Endereco")},
                                    {QStringLiteral("Bairro"), campo("Bairro")},
                                    {QStringLiteral("Cidade"), campo("Cidade")},
                                    {QStringLiteral("Uf"), campo("Uf")},
                                    {QStringLiteral("Cep"), campo("Cep")},
                                    {QStringLiteral("Ativo"), ativoDe(campo("Ativo"))},
                                    {QStringLiteral("Pagina"), pagina},
                                    {QStringLiteral("Fone"), campo("Fone")},
                                    {QStringLiteral("Referencia1"), campo("Referencia1")},
                                    {QStringLiteral("Referencia2"), campo("Referencia2")},
                                    {QStringLiteral("Referencia3"), campo("Referencia3")},
                                    {QStringLiteral("PessoaAutorizada"), campo("PessoaAutorizada")},
                                    {QStringLiteral("Cadastro"), cadastro}});
            // Counts lines written, inserts and updates alike; a registration that occurs twice
            // counts twice.
            ++r.atualizados;
        },
        progresso);
    transacao.confirmar();
    return r;
}

}  // namespace ktrm

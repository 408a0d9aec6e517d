// The street guide and the employees at scale: the "Nome Rua" prefix search
// (count and first page) over a million streets, the employee name search,
// spreadsheet export and complete report over 200,000 employees, each beside
// the bare engine doing the same reads (and, for the spreadsheet, writing the
// same workbook). KTRM_BENCH_N scales the streets
// (1,000,000; employees are a fifth).

#include "base_bench.h"
#include "platform/print/print_setup.h"
#include "platform/print/report_destination.h"
#include "registers/exportacao_de_usuarios.h"
#include "registers/regras_de_usuario.h"
#include "registers/usuarios_impressao.h"
#include "support/dados_de_teste.h"

#include <QDir>
#include <QFile>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <xlsxwriter.h>

using namespace ktrm;
using namespace ktrm::bench;

namespace {

QString L(const char *texto) { return QString::fromUtf8(texto); }

// Prefixes searched in one timed run, so a run lasts long enough to time;
// each one finds rows (up to `linhas` rows numbered from 1 in `digitos` digits).
QStringList prefixos(const QString &raiz, int linhas, int digitos)
{
    const int grupos = qMax(1, linhas / 1000);   // prefixes of all but the last three digits
    QStringList p;
    for (int i = 0; i < 100; ++i)
        p << raiz + QString::number(i % grupos).rightJustified(digitos - 3, QLatin1Char('0'));
    return p;
}

// The bare side of a list search: the count and the first page of the same
// condition through plain statements, prepared once per connection as the
// layer's are (every search runs the same two statements with other
// values). The page is ordered by the list's whole order, as a page must be
// for the next one to follow it without skipping or repeating rows of equal
// names, and each shown value of each row is read, as showing the page does.
// SQLite reads forward only, which spares the driver's row cache; the
// PostgreSQL driver reads a page of 300 rows faster whole than row by row.
class ListaPura {
public:
    void pesquisar(db::Banco &banco, const db::ConsultaPaginada &c)
    {
        if (conexao_ != banco.conexao().connectionName() || !contagem_)
            preparar(banco, c);
        for (const auto &[nome, valor] : c.parametros) {
            contagem_->bindValue(QLatin1Char(':') + nome, valor);
            pagina_->bindValue(QLatin1Char(':') + nome, valor);
        }
        if (!contagem_->exec() || !contagem_->next())
            std::abort();
        const int total = contagem_->value(0).toInt();
        contagem_->finish();
        if (!pagina_->exec())
            std::abort();
        qsizetype lido = 0;
        while (pagina_->next())
            for (int i = 0; i < c.colunas.size(); ++i)
                lido += !pagina_->value(i).isNull();
        if (lido == 0 && total > 0)
            std::abort();
    }

private:
    void preparar(db::Banco &banco, const db::ConsultaPaginada &c)
    {
        pagina_.reset();
        contagem_.reset();
        const bool avante = banco.motor() == db::Motor::SQLite;
        QStringList ordem;
        for (const db::OrdemDaLista &o : c.ordem)
            ordem << o.expressao + (o.descendente ? L(" DESC") : QString());
        contagem_ = std::make_unique<QSqlQuery>(banco.conexao());
        contagem_->setForwardOnly(avante);
        pagina_ = std::make_unique<QSqlQuery>(banco.conexao());
        pagina_->setForwardOnly(avante);
        if (!contagem_->prepare(L("SELECT COUNT(*) FROM %1 WHERE %2").arg(c.origem, c.condicao))
            || !pagina_->prepare(L("SELECT %1 FROM %2 WHERE %3 ORDER BY %4 LIMIT 300")
                                     .arg(c.selecao, c.origem, c.condicao, ordem.join(L(", ")))))
            std::abort();
        conexao_ = banco.conexao().connectionName();
    }

    QString conexao_;
    std::unique_ptr<QSqlQuery> contagem_;
    std::unique_ptr<QSqlQuery> pagina_;
};

void pesquisas(const QString &assunto, int n, int digitos, const std::function<void(db::Banco &)> &encher,
               const std::function<db::ConsultaPaginada(db::Banco &, const QString &)> &consulta, const QString &raiz)
{
    auto puro = std::make_shared<ListaPura>();
    Comparacao c;
    c.assunto = assunto;
    c.unidade = "pesquisas (contagem e primeira página)";
    c.n = 100;
    c.meta = 1.3;
    c.baseComum = encher;
    c.camada.executar = [=](db::Banco &banco) {
        for (const QString &p : prefixos(raiz, n, digitos)) {
            db::ModeloPaginado lista(banco, consulta(banco, p));
            lista.abrir();
        }
    };
    c.puro.executar = [=](db::Banco &banco) {
        for (const QString &p : prefixos(raiz, n, digitos))
            puro->pesquisar(banco, consulta(banco, p));
    };
    comparar(c);
}

// A list's whole statement on the bare engine, forward only.
QSqlQuery executarLista(db::Banco &banco, const db::ConsultaPaginada &c)
{
    QSqlQuery q(banco.conexao());
    q.setForwardOnly(true);
    q.prepare(SqlDaLista(c));
    for (const auto &[nome, valor] : c.parametros)
        q.bindValue(QLatin1Char(':') + nome, valor);
    q.exec();
    return q;
}

// The bare engine reading a company's employees in the report's order.
void lerUsuarios(db::Banco &banco, const db::ConsultaPaginada &c)
{
    QSqlQuery q = executarLista(banco, c);
    qint64 tamanho = 0;
    while (q.next())
        for (int i = 0; i < 19; ++i)
            tamanho += q.value(i).toString().size();
    if (tamanho == 0)
        std::abort();
}

// The bare engine writing the same workbook: the list's statement, and the
// nine columns of each row written as text cells by the spreadsheet library
// alone, so the ratio measures the layer and not the file format.
void planilhaPura(db::Banco &banco, const db::ConsultaPaginada &c, const QString &pasta)
{
    QSqlQuery q = executarLista(banco, c);
    const QByteArray arquivo = QFile::encodeName(QDir(pasta).filePath(QStringLiteral("puro.xls")));
    QByteArray temporaria = QFile::encodeName(pasta);
    lxw_workbook_options opcoes{};
    opcoes.constant_memory = LXW_TRUE;
    opcoes.tmpdir = temporaria.data();
    lxw_workbook *livro = workbook_new_opt(arquivo.constData(), &opcoes);
    lxw_worksheet *folha = workbook_add_worksheet(livro, "Usuarios");
    static const char *const titulos[] = {"Registro", "Ativo", "Nome", "Endereco", "Bairro",
                                          "Cidade",   "Uf",    "Cep",  "Pagina"};
    // Their positions in the list's select.
    static const int posicoes[] = {2, 9, 3, 4, 5, 6, 7, 8, 10};
    for (lxw_col_t col = 0; col < 9; ++col)
        worksheet_write_string(folha, 0, col, titulos[col], nullptr);
    lxw_row_t linha = 0;
    while (q.next()) {
        ++linha;
        for (lxw_col_t col = 0; col < 9; ++col)
            worksheet_write_string(folha, linha, col, q.value(posicoes[col]).toString().trimmed().toUtf8().constData(),
                                   nullptr);
    }
    if (workbook_close(livro) != LXW_NO_ERROR)
        std::abort();
}

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int ruas = quantidade(1000000);
    const int usuarios = qMax(1000, ruas / 5);

    pesquisas(L("ruas_por_nome"), ruas, 7, [ruas](db::Banco &banco) { teste::DadosDeTeste(banco).ruas(ruas); },
              [](db::Banco &banco, const QString &p) {
                  return BuscarRuas(banco.dialeto(), tipo_de_consulta::NomeRua, p, false).consulta;
              },
              L("RUA "));

    QString empresa;
    const auto encherUsuarios = [&](db::Banco &banco) {
        teste::DadosDeTeste dados(banco);
        const auto e = dados.empresa();
        empresa = e.codigo;
        dados.usuariosEmMassa(e, usuarios);
        db::atualizarEstatisticas(banco);
    };
    pesquisas(L("usuarios_por_nome"), usuarios, 8, encherUsuarios,
              [](db::Banco &banco, const QString &p) {
                  return ConsultaDeUsuarios(banco.dialeto(), BuscaPorTexto(criterio_de_usuario::Nome, p));
              },
              L("FUNCIONARIO "));

    const auto listaDaEmpresa = [&](db::Banco &banco) {
        return ConsultaDeUsuarios(banco.dialeto(), BuscaPorEmpresa(empresa, L("Todos"), false), L("Nome"));
    };
    QTemporaryDir pasta;
    Comparacao exportacao;
    exportacao.assunto = L("usuarios_planilha");
    exportacao.unidade = "funcionários";
    exportacao.n = usuarios;
    exportacao.meta = 1.5;
    exportacao.baseComum = encherUsuarios;
    exportacao.camada.executar = [&](db::Banco &banco) { ExportarUsuarios(banco, listaDaEmpresa(banco), pasta.path()); };
    exportacao.puro.executar = [&](db::Banco &banco) { planilhaPura(banco, listaDaEmpresa(banco), pasta.path()); };
    comparar(exportacao);

    Comparacao relatorio = exportacao;
    relatorio.puro.executar = [&](db::Banco &banco) { lerUsuarios(banco, listaDaEmpresa(banco)); };
    relatorio.assunto = L("usuarios_relatorio_completo");
    relatorio.meta = 2.0;
    relatorio.camada.executar = [&](db::Banco &banco) {
        print::ScriptedPrintSetup setup;
        print::CapturingDestination destino;
        print::TextReport r({print::PrinterSettings{}, &setup, &destino}, ConfiguracaoDoRelatorioCompleto());
        const db::ConsultaPaginada c = listaDaEmpresa(banco);
        db::Comando q(banco, SqlDaLista(c));
        for (const auto &[nome, valor] : c.parametros)
            q.bind(nome, valor);
        q.executar();
        ComporRelatorioCompleto(r, UsuariosDoComando(q),
                                QDate::currentDate(), {});
    };
    comparar(relatorio);
    return 0;
}

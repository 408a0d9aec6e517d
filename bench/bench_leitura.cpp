// Reading rows the way the register template loads them, every column of
// every row by its name through Comando, beside a bare query reading the
// same rows by position; both keep the values the same way.
// KTRM_BENCH_N sets the rows (150000).

#include "base_bench.h"
#include "massa.h"

#include <QSqlQuery>
#include <QStringList>

using namespace ktrm;
using namespace ktrm::bench;

namespace {

// The select is built from this list, so value(i) on the bare side and valor(coluna) on the other
// reach the same column. The unit text in main states its length, 19, and must change with it.
const QStringList colunas{"Usuario", "Empresa", "Registro", "Cadastro", "Nome", "Endereco", "Bairro", "Cidade", "Uf",
                          "Cep", "PessoaAutorizada", "Ativo", "Pagina", "Fone", "Referencia1", "Referencia2",
                          "Referencia3", "QuantidadeDeFichas", "CodigoBarra"};

QString consulta() { return QStringLiteral("SELECT ") + colunas.join(QStringLiteral(", ")) + QStringLiteral(" FROM Usuario"); }

// Text is trimmed and other types pass unchanged. Both sides call it, so its cost weighs equally
// on them.
QVariant guardar(const QVariant &v) { return v.typeId() == QMetaType::QString ? QVariant(v.toString().trimmed()) : v; }

}  // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const int n = quantidade(150000);
    Comparacao c;
    c.assunto = QStringLiteral("leitura");
    c.unidade = "linhas de 19 colunas";
    c.n = n;
    c.meta = 1.2;
    // The query reads Usuario alone, so the other volumes are kept at 1.
    c.baseComum = [n](db::Banco &banco) {
        Volumes v;
        v.funcionarios = n;
        v.fichas = 1;
        v.linhasDeOcorrencia = 1;
        v.movimentosDeEstoque = 1;
        encherBase(banco, v);
    };
    c.camada.executar = [](db::Banco &banco) {
        db::Comando q(banco, consulta());
        q.executar();
        QList<QVariantList> linhas;
        while (q.proxima()) {
            QVariantList linha;
            for (const QString &coluna : colunas)
                linha << guardar(q.valor(coluna));
            linhas << linha;
        }
        // A failed read leaves the list empty; aborting keeps it from passing as a very fast one.
        if (linhas.isEmpty())
            std::abort();
    };
    c.puro.executar = [](db::Banco &banco) {
        QSqlQuery q(banco.conexao());
        // Forward-only spares Qt its cache of rows already read on SQLite. It is set before
        // prepare and exec, as it has to be known when the query runs.
        q.setForwardOnly(banco.motor() == db::Motor::SQLite);
        q.prepare(consulta());
        q.exec();
        QList<QVariantList> linhas;
        while (q.next()) {
            QVariantList linha;
            for (int i = 0; i < colunas.size(); ++i)
                linha << guardar(q.value(i));
            linhas << linha;
        }
        if (linhas.isEmpty())
            std::abort();
    };
    comparar(c);
    return 0;
}

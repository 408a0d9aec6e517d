// Fills a new database to the fixture's volumes (massa.h), for trying
// lookups and plans by hand or for a benchmark to reuse:
//   ktrm_massa sqlite /tmp/cesta.db
//   ktrm_massa postgresql ktrm_massa      (server from KTRM_PG_HOST/PORT/USER)
// Sizes from KTRM_MASSA_ESCALA and KTRM_MASSA_* (see massa.h). An existing
// file or database of that name is replaced.

#include "base_bench.h"
#include "massa.h"

#include <QFileInfo>

using namespace ktrm;
using namespace ktrm::bench;

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 3 || (args.at(1) != QLatin1String("sqlite") && args.at(1) != QLatin1String("postgresql"))) {
        std::fprintf(stderr, "uso: %s sqlite ARQUIVO | postgresql BASE\n", argv[0]);
        return 2;
    }
    const db::Motor motor = args.at(1) == QLatin1String("sqlite") ? db::Motor::SQLite : db::Motor::PostgreSQL;
    db::ConfiguracaoBanco c = configuracao(motor, args.at(2));
    if (motor == db::Motor::SQLite)
        c.arquivo = QFileInfo(args.at(2)).absoluteFilePath();
    else
        c.baseDeDados = args.at(2);
    try {
        recriarBase(c);
        auto banco = abrirBase(c);
        db::aplicarEsquema(*banco, catalogoDoSistema());
        const Volumes v = Volumes::doAmbiente();
        const double s = encherBase(*banco, v);
        std::printf("%s: %s em %.1f s\n", qPrintable(db::nomeDoMotor(motor)), qPrintable(v.descricao()), s);
    } catch (const std::exception &e) {
        std::fprintf(stderr, "%s\n", e.what());
        return 1;
    }
    return 0;
}

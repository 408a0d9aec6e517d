#include "regras_do_cartoplam.h"

namespace ktrm {

QString CepComTraco(const QString &cep)
{
    if (cep.size() <= 4)
        return cep;
    QString com = cep;
    com.insert(5, QLatin1Char('-'));
    return com;
}

QString PaginaDoPG(const QString &pg)
{
    const QString p = pg.trimmed();
    const int digitos = p.size() - 3;   // the square takes the last three: "-A1"
    if (digitos < 1 || digitos > 3)
        return {};
    return p.left(digitos).rightJustified(3, QLatin1Char('0'));
}

}  // namespace ktrm

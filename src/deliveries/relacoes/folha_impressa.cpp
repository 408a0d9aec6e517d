/*
 * Builds plain values and column writes for the printed sheets, with no database access and no
 * state kept between calls.
 */
#include "folha_impressa.h"

namespace ktrm {

print::ReportSettings configuracaoDaFolha(const QString &titulo, int colunas)
{
    print::ReportSettings s;
    s.title = titulo;
    s.linesPerPage = 66;
    s.linesPerInch = 6;
    s.columns = colunas;
    s.defaultPitch = 17;
    s.model = print::PrinterModel::Epson;
    s.preview = false;
    return s;
}

QString dataDaFolha(const QDateTime &momento)
{
    return momento.isValid() ? momento.date().toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

void escreverFicha(print::ReportLine l, const FichaDaFolha &f)
{
    l.write(2, QStringView(f.controle).mid(2, 10));
    l.write(15, f.mesReferencia);
    l.write(28, f.ordem);
    l.write(35, QStringView(f.pagina).left(7));
    // Cutting at 25 keeps a long basket name clear of the next field: 44 + 25 = 69, and the
    // company starts at 71.
    l.write(44, QStringView(f.nomeDaCesta).left(25));
    l.write(71, QStringView(f.razaoSocial).left(25));
    l.write(100, QStringView(f.nome).left(25));
}

}  // namespace ktrm

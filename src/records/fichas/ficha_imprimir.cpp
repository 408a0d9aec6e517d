/*
 * Prints the delivery receipt of one record as fixed-position text. ImprimirComprovante hands the
 * number, the page settings and the layout function to the inherited imprimir, and
 * ComporComprovante places each text by row and column from the record data it is given. Rows 1 to
 * 20 hold the full record, rows 23 to 29 a shorter receipt that repeats company and employee above
 * the line for name and RG.
 */
#include "ficha_imprimir.h"

namespace ktrm {

TForm_FichaImprimir::TForm_FichaImprimir(db::Banco &banco, const print::Printing &impressao, QObject *parent)
    : ImpressoraDeFicha(banco, impressao, QStringLiteral("Form_FichaImprimir"), parent)
{
}

SaidaDaFicha TForm_FichaImprimir::ImprimirComprovante(const QString &controle, const print::PrintJob &job)
{
    return imprimir(controle, ConfiguracaoDoComprovante(), job, &ComporComprovante);
}

print::ReportSettings TForm_FichaImprimir::ConfiguracaoDoComprovante()
{
    print::ReportSettings s = TForm_FichaImprimirNova::ConfiguracaoDaFichaNova();
    // Differs from the new form's settings in page length alone. The layout's last row is 29, so
    // it fits within 33; rows added below must keep to that limit.
    s.linesPerPage = 33;
    return s;
}

void TForm_FichaImprimir::ComporComprovante(print::TextReport &r, const FichaDeImpressao &f)
{
    const QString duplo(78, u'=');
    const QString simples(78, u'-');
    // The three references run on as one text over three lines of 60.
    const QString referencias =
        f.referencia1.trimmed() + u' ' + f.referencia2.trimmed() + u' ' + f.referencia3.trimmed();

    r.write(1, 1, QStringLiteral("DATA: ") + DataDaFicha(f.cadastro.date()));
    r.write(1, 38, u"P E N R O");
    // Takes six digits from the sixth on, then the twelfth after a dash: 123456789012 prints as
    // 678901-2.
    r.write(1, 64, QStringLiteral("FICHA: ") + f.controle.mid(5, 6) + u'-' + f.controle.mid(11, 1));
    // The count before this print: empty the first time.
    r.write(2, 1, f.quantidadeDeImpressao.isNull() ? QString() : QString::number(f.quantidadeDeImpressao.toInt()));
    r.write(2, 30, u"COMPROVANTE DE ENTREGA");
    r.write(2, 64, QStringLiteral("ORDEM:      ") + f.ordem);
    r.write(3, 1, duplo);
    r.write(4, 1, QStringLiteral("EMPRESA       : ") + f.razaoSocial);
    r.write(4, 55, QStringLiteral("CGC : ") + f.cgc);
    r.write(5, 1, duplo);
    r.write(6, 1, QStringLiteral("FUNCIONARIO   : ") + f.nome);
    r.write(6, 67, QStringLiteral("MAT:") + f.registro);
    r.write(7, 1, QStringLiteral("ENDERECO      : ") + f.endereco);
    r.write(7, 67, QStringLiteral("MES: ") + f.mesReferencia);
    // The label takes 16 columns, so 28 characters end at column 44 and stay clear of CIDADE at
    // 47.
    r.write(8, 1, QStringLiteral("BAIRRO        : ") + f.bairro.left(28));
    r.write(8, 47, QStringLiteral("CIDADE : ") + f.cidade + u' ' + f.uf);
    r.write(9, 1, QStringLiteral("PERIODO       : ") + DataDaFicha(f.entregaInicial) + QStringLiteral(" ATE ") + DataDaFicha(f.entregaFinal));
    r.write(9, 47, QStringLiteral("CEP: ") + f.cep);
    // Cut by length, not at words: a text of 130 characters gives 60, 60 and 10, and anything past
    // 180 is not printed. Column 17 on the next two rows lines up with the text after the label.
    r.write(11, 1, QStringLiteral("REFERENCIA    : ") + referencias.mid(0, 60));
    r.write(12, 17, referencias.mid(60, 60));
    r.write(13, 17, referencias.mid(120, 60));
    r.write(14, 1, simples);
    r.write(15, 1, QStringLiteral("PAGINA        : ") + f.pagina);
    // Cut to 20 characters, the name ends at column 55, before Fone at 59.
    r.write(15, 27, QStringLiteral("P. AUT.: ") + f.pessoaAutorizada.left(20));
    r.write(15, 59, QStringLiteral("Fone: ") + f.fone.left(15));
    r.write(16, 1, simples);
    r.write(18, 1, duplo);
    r.write(19, 1, QStringLiteral("TIPO DE CESTA : ") + f.nomeDaCesta);
    r.write(20, 1, duplo);
    r.write(23, 20, u"COMPROVANTE DE ENTREGA DE CESTA BASICA");
    r.write(23, 66, QStringLiteral("MES:  ") + f.mesReferencia);
    r.write(25, 1, QStringLiteral("EMPRESA       : ") + f.razaoSocial);
    r.write(25, 55, QStringLiteral("CGC : ") + f.cgc);
    r.write(26, 1, QStringLiteral("FUNCIONARIO   : ") + f.nome);
    r.write(26, 59, QStringLiteral("MATRICULA : ") + f.registro);
    r.write(27, 1, QStringLiteral("ENDERECO      : ") + f.endereco);
    r.write(29, 1, u"NOME LEGIVEL  : _____________________________________________RG:______________");
}

}  // namespace ktrm

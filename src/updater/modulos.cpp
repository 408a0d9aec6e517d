/*
 * Holds the fixed table of replaceable modules and turns the updater's first argument into the
 * starting state of its radio buttons. The table is built once and handed out by reference; the
 * preselection matches the argument against its words and from there works by row number, so the
 * order of the rows decides what gets disabled.
 */
#include "modulos.h"

namespace ktrm::atualizador {

namespace {
// The archive and the program share one stem, so it is passed once: "Tuvesk" gives "Tuvesk.Zip"
// and "Tuvesk.Exe". The initialiser is positional and must follow the field order of Modulo; the
// fields are all strings, so a swapped pair would still compile.
Modulo linha(const QString &botao, const QString &legenda, const QString &palavra, const QString &classe,
             const QString &nome, const QString &mensagem)
{
    return {QStringLiteral("RadioButton_") + botao, legenda, palavra, classe, nome + QStringLiteral(".Zip"),
            nome + QStringLiteral(".Exe"), mensagem};
}
}  // namespace

const std::array<Modulo, QuantidadeDeModulos> &modulos()
{
    // Row order carries meaning: the first ModulosTravados rows, Dravon to Console, are those a
    // preselection can disable. A new row must go on the right side of that limit.
    static const std::array<Modulo, QuantidadeDeModulos> tabela{
        linha(QStringLiteral("Dravon"), QStringLiteral("Dravon"), QStringLiteral("Dravon"), QStringLiteral("TFORM_DRAVON"), QStringLiteral("Dravon"), QStringLiteral("Dravon")),
        linha(QStringLiteral("Tuvesk"), QStringLiteral("Tuvesk"), QStringLiteral("Tuvesk"), QStringLiteral("TFORM_TUVESK"), QStringLiteral("Tuvesk"), QStringLiteral("Tuvesk")),
        linha(QStringLiteral("Gumbra"), QStringLiteral("Gumbra"), QStringLiteral("Gumbra"), QStringLiteral("TFORM_GUMBRA"), QStringLiteral("Gumbra"), QStringLiteral("Gumbra")),
        linha(QStringLiteral("Halvin"), QStringLiteral("Halvin"), QStringLiteral("Halvin"), QStringLiteral("TFORM_HALVIN"), QStringLiteral("Halvin"), QStringLiteral("Halvin")),
        linha(QStringLiteral("Jorpel"), QStringLiteral("Jorpel"), QStringLiteral("Jorpel"), QStringLiteral("TFORM_JORPEL"), QStringLiteral("Jorpel"), QStringLiteral("Jorpel")),
        linha(QStringLiteral("Ambrel"), QStringLiteral("Ambrel"), QStringLiteral("Ambrel"), QStringLiteral("TFORM_AMBREL"), QStringLiteral("Ambrel"), QStringLiteral("Ambrel")),
        linha(QStringLiteral("Feltar"), QStringLiteral("Feltar"), QStringLiteral("Feltar"), QStringLiteral("TFORM_FELTAR"), QStringLiteral("Feltar"), QStringLiteral("Feltar")),
        linha(QStringLiteral("Wespor"), QStringLiteral("Wespor"), QStringLiteral("Wespor"), QStringLiteral("TFORM_WESPOR"), QStringLiteral("Wespor"), QStringLiteral("Wespor")),
        linha(QStringLiteral("Console"), QStringLiteral("Console CorveloNet"), QStringLiteral("CorveloNet"), QStringLiteral("TFORM_CORVELONET"), QStringLiteral("CorveloNet"), QStringLiteral("Console")),
        linha(QStringLiteral("Edi"), QStringLiteral("Mirvok"), QStringLiteral("Mirvok"), QStringLiteral("TFORM_MIRVOK"), QStringLiteral("Mirvok"), QStringLiteral("MIRVOK")),
        // The main program and its client-side sibling share their main
        // window's class; a peer program may look for it by that name.
        linha(QStringLiteral("Ktrm"), QStringLiteral("KTRM"), QStringLiteral("KTRM"), QStringLiteral("TForm_Principal"), QStringLiteral("KTRM"), QStringLiteral("KTRM")),
        linha(QStringLiteral("KtrmClientes"), QStringLiteral("KTRM Clientes"), QStringLiteral("KTRMClientes"), QStringLiteral("TForm_Principal"), QStringLiteral("KTRMClientes"), QStringLiteral("KTRMClientes")),
    };
    return tabela;
}

Preselecao preselecionar(const QStringList &argumentos)
{
    Preselecao p;
    p.habilitado.fill(true);
    if (argumentos.isEmpty())
        return p;
    for (int i = 0; i < QuantidadeDeModulos; ++i)
        if (modulos()[size_t(i)].palavra == argumentos.first())
            p.marcado = i;
    // With "Tuvesk" row 1 stays enabled and rows 0 and 2 to 8 are disabled. With "KTRM", row 10,
    // the first nine are all disabled. An unknown word leaves marcado at -1 and every row enabled.
    if (p.marcado >= 0)
        for (int i = 0; i < ModulosTravados; ++i)
            p.habilitado[size_t(i)] = i == p.marcado;
    return p;
}

}  // namespace ktrm::atualizador

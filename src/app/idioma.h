#pragma once
// The workstation is Brazilian: the program speaks Brazilian Portuguese and
// writes dates and numbers the Brazilian way (dd/MM/yyyy, decimal comma)
// whatever the machine's own language.

#include <QLocale>

class QCoreApplication;

namespace ktrm {

class Configuracao;

// The program's language: "Instalacao/Idioma" of the installation settings
// (a locale name such as "pt_BR"), Brazilian Portuguese when it is missing
// or names no language.
QLocale idiomaDoPrograma(const Configuracao &configuracao);

// Makes that language the default of every QLocale (screens, grids and
// prints format by it) and loads Qt's own translations of it, so standard
// buttons read "Sim", "Não", "Cancelar". Run at start-up, right after the
// application object, before any window is made. Returns the language set.
QLocale aplicarIdioma(QCoreApplication &app, const Configuracao &configuracao);

}  // namespace ktrm

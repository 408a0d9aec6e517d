// Stands in for Qt's own header in the rules libraries only: a rule shows
// nothing, so a Qt Gui header included from one stops the build here.
#error "Rules libraries link Qt Core and Sql only: move this code to the folder's windows library"

#pragma once

#include <QString>

namespace Tomo::Catalogue {

// The folder of the genre cache, the genre listings and the tree export: the data folder of this run.
QString catalogueFolder();

// The path of `relativePath` ("Genre.Dat", "Genre/Genre_3.DAT") below `folder`, each part matched without regard
// to case: an existing file or folder whose name differs only in case is used under its own name, so that
// "Genre.Dat", "GENRE.DAT" and "genre.dat" are one file. Parts that do not exist keep the spelling given.
QString resolveCatalogueFile(const QString &folder, const QString &relativePath);

} // namespace Tomo::Catalogue

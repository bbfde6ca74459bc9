#pragma once

namespace Tomo::Simulator {

class Server;

// The eight Books searches on the REST form (operation version "2011-07-07"): BooksTotalSearch,
// BooksBookSearch, BooksCDSearch, BooksDVDSearch, BooksSoftwareSearch, BooksForeignBookSearch,
// BooksGameSearch and BooksMagazineSearch, over a generated catalogue of Books items filed under the
// real Books genres. Also the item pages ("/books/rb/NUMBER/"), the preview pages
// ("/books/chirayomi/NUMBER/") and the pictures ("/img/books/CODE.png").
//
// The catalogue is built on the first Books request, not when the server starts.
void registerBooksServices(Server &server);

} // namespace Tomo::Simulator

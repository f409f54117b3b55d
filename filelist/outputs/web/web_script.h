// The pages' inline scripts. Nothing from the board is ever placed inside
// them: they read the page's own table, the address and the search index's
// files. Every page works without them; the search alone needs script.
#pragma once

// On a page with a table of class "filterable": a filter box that hides
// the rows not holding its text and says how many match ("12 of 500"),
// and, for a table of class "sortable", column heads that sort its rows
// (again: reversed) by the key their data-key names. The order is kept in
// the address as #sort=KEY-asc or #sort=KEY-desc, so a sorted view can be
// linked; without it the rows keep the page's order.
extern const char kPageScript[];

// On search.html: reads ?q=WORDS from the address, loads the index's parts
// (search-1.js ... search-N.js, N in the data-parts attribute of the
// results' table, the directories' page size in data-page-size) one after
// the other as <script> elements, which a browser
// runs over file:// as over HTTP, and lists the files whose name and
// description hold every word, linked to their rows: each row's anchor
// numbered as the pages number a name met again in its directory.
extern const char kSearchScript[];

/*
 * Keeps one constant table of texts per language and copies the pointers of the chosen one into a
 * single object that serves the whole program. g_SetLanguage reduces the identifier to its primary
 * language, picks a table and fills the object; g_GetMessage then looks a text up by number. The
 * LocalizedMessage values are the indexes, so position alone ties a text to its meaning. Nothing
 * here locks, so the choice has to be made before other threads ask for texts.
 */
#include "runtime/host/app/LocalizedMessages.h"

namespace {

// Each language's messages as the device shows them; some entries are deliberately English or another
// language's text.
constexpr const char16_t* ENGLISH[MESSAGE_COUNT] = {
    u"Game installed.\nDo you want to launch it?",
    u"Could not launch the game.\nPlease launch it from Games folder.",
    u"Notice",
    u"Are you sure you want to quit?",
    u"Could not free the required memory to run the game.\n"
    u"Please try closing all running applications and launch the game again.",
    u"Do you want to keep your saved data?",
    u"Please wait",
    u"Cannot install the game. You need at least %.2f MB of free storage space on the device to install "
    u"the game.",
    u"Do you want to connect to the Internet?",
};

// Entries must stay in LocalizedMessage order. Entry 4 is two adjacent literals joined into one
// text. A comma lost between two entries would join them the same way and still compile: the later
// texts move down one number and the last slot becomes null, which get answers with "NULL".
constexpr const char16_t* GERMAN[MESSAGE_COUNT] = {
    u"Das Spiel ist installiert.\nMöchtest du es jetzt starten?",
    u"Spiel konnte nicht gestartet werden.\nVersuche, es vom Spiele-Ordner aus zu starten.",
    u"Hinweis",
    u"Wirklich beenden?",
    u"Es gibt nicht genügend freien Speicherplatz für das Spiel.\n"
    u"Beende bitte alle Anwendungen und starte das Spiel erneut.",
    u"Möchtest du deine gespeicherten Daten behalten?",
    u"Bitte warten",
    u"Cannot install the game. You need at least %.2f of free storage space.",
    u"Möchtest du eine Internetverbindung herstellen?",
};

constexpr const char16_t* SPANISH[MESSAGE_COUNT] = {
    u"Juego instalado.\n¿Quieres ejecutarlo ahora?",
    u"No se pudo ejecutar el juego.\nPor favor ejecutalo desde la carpeta Juegos o Games.",
    u"Advertencia",
    u"¿Estas seguro que quieres salir?",
    u"No se ha podido liberar el espacio de memoria requerido para ejecutar el juego.\n"
    u"Por favor, intenta cerrar todas las aplicaciones y vuelve a abrir el juego.",
    u"¿Quieres conservar tus datos guardados?",
    u"Aguarde",
    u"No puedo instalar el juego. Usted necesita de por lo menos %.2f MB de espacio de almecenamiento "
    u"libre en el teléfono para poder instalarlo.",
    u"¿Quieres conectarte a internet",
};

// Entry 7 has exactly one "%.2f" in each table; a translation must keep it, because the number is
// all that tells a caller which argument the text takes.
constexpr const char16_t* FRENCH[MESSAGE_COUNT] = {
    u"Jeu installé.\nLancer le jeu?",
    u"Impossible de lancer le jeu.\nVeuillez le lancer à partir du dossier Jeux.",
    u"Avertissement",
    u"Etes-vous sûr de vouloir quitter?",
    u"Impossible de libérer la mémoire requise pour lancer le jeu.\n"
    u"Fermez toutes les applications en cours et relancez le jeu.",
    u"Voulez-vous conserver les données sauvegardées?",
    u"Merci de patienter",
    u"Cannot install the game. You need at least %.2f of free storage space.",
    u"Voulez-vous vous connecter à Internet?",
};

constexpr const char16_t* PORTUGUESE[MESSAGE_COUNT] = {
    u"Jogo instalado.\nDeseja iniciá-lo?",
    u"Não foi possível iniciar o jogo.\nFavor iniciá-lo da pasta de jogos.",
    u"Aviso",
    u"Tenz a certeza que queres sair?",
    u"Não foi possivel obter a memória requerida para que o jogo funcione.\n"
    u"Por favor, tenta fechar todas as aplicações e inicia o jogo de novo.",
    u"Queres manter os teus dados guardados?",
    u"Aguarde",
    u"Cannot install the game. You need at least %.2f of free storage space.",
    u"Queres ligar-te à Internet?",
};

constexpr const char16_t* CZECH[MESSAGE_COUNT] = {
    u"Hra nainstalována.\nChceš ji spustit?",
    u"Nepodarilo se spustit hru.\nSpust ji z adresáre her.",
    u"Poznámka",
    u"Chceš doopravdy skoncit?",
    u"Uvolnení potrebné pameti se nezdarilo.\nZkus zavrít všechny aplikace a spustit hru znovu.",
    u"Chceš zachovat svá uložená data?",
    u"Please wait",
    u"Nelze nainstalovat hru. Potrebuješ alespon %.2f MB volného místa v telefonu pro instalaci hry.",
    u"Do you want to connect to the Internet?",
};

// Windows primary language identifiers, the low ten bits of a LANGID.
constexpr int32_t LANG_CZECH = 5;
constexpr int32_t LANG_GERMAN = 7;
constexpr int32_t LANG_SPANISH = 10;
constexpr int32_t LANG_FRENCH = 12;
constexpr int32_t LANG_PORTUGUESE = 22;

// Expects an identifier already reduced to its primary language: 7 finds the German table, while
// the whole LANGID 0x0407 would fall through to English.
const char16_t* const* tableFor(int32_t primaryLanguage) {
  switch (primaryLanguage) {
    case LANG_GERMAN: return GERMAN;
    case LANG_SPANISH: return SPANISH;
    case LANG_FRENCH: return FRENCH;
    case LANG_PORTUGUESE: return PORTUGUESE;
    case LANG_CZECH: return CZECH;
    default: return ENGLISH;
  }
}

LocalizedMessages g_messages;

}  // namespace

// The mask drops the sublanguage: 0x0416 (1046) becomes 22 and picks Portuguese, and a value
// already masked stays the same. Only pointers are copied; the literals live as long as the
// program, so nothing is freed when a second call replaces the table.
void LocalizedMessages::setLanguage(int32_t language) {
  const char16_t* const* table = tableFor(language & 0x3FF);
  for (int32_t n = 0; n < MESSAGE_COUNT; ++n) m_table[n] = table[n];
}

// The range is tested before the slot is read. The result is never a null pointer, so it can go
// straight to a drawing or message box call, and the caller must not free it.
const char16_t* LocalizedMessages::get(int32_t number) const {
  if (number < 0 || number >= MESSAGE_COUNT || !m_table[number]) return u"NULL";
  return m_table[number];
}

void g_SetLanguage(int32_t language) { g_messages.setLanguage(language); }

const char16_t* g_GetMessage(int32_t number) { return g_messages.get(number); }

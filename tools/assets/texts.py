# Everything the app says, and the interface texts of the phrase table: one place for the words, read by
# speech.py (which speaks them) and strings.py (which writes the phrase table).
import os

HERE = os.path.dirname(os.path.abspath(__file__))


def picture_names():
    """The 146 names in catalogue order, from the pictures' table."""
    names = []
    for line in open(os.path.join(HERE, 'pictures.tsv'), encoding='utf-8'):
        if line.strip() and not line.startswith('#'):
            names.append(line.split('\t')[0])
    return names


ALPHABET = 'ABCDEFGHIJKLMNOPQRSTUVWXYZ'

# Letter names as a teacher says them, written so that the voice says the name and not the article or a
# spelling ("a" alone is the article; "h" alone is spelt); "eee" and "peee" draw the vowel out and "ohw"
# rounds it off, where the listener took the plain spelling for another letter. Entries of LEXICON_EN fix the rest.
LETTER_NAMES_EN = ['ay', 'bee', 'see', 'dee', 'eee', 'eff', 'gee', 'aitch', 'eye', 'jay', 'kay', 'el', 'em',
                   'en', 'ohw', 'peee', 'cue', 'are', 'ess', 'tee', 'you', 'vee', 'double you', 'ex', 'why', 'zee']

# Pronunciations the English voice gets wrong from its dictionary or its spelling rules: festival
# lexicon entries (word, syllables of CMU phones with stress).
LEXICON_EN = {
    'aitch': '(((ey ch) 1))',
    'iguana': '(((ih) 0) ((g w aa) 1) ((n ax) 0))',
    'numbat': '(((n ah m) 1) ((b ae t) 0))',
}

# Per-word synthesis settings for the picture words: the speaking rate (1 is the voice's own; the words
# are spoken a little slower than that) and, where it helps, another spelling of the same word.
WORD_RATE = 0.9
WORD_OVERRIDES = {
    # name: (text, rate). Set where the independent listener (listen.py) missed the word at the common rate
    # and heard it at another, or from another spelling of the same sound ("threee").
    'bee': ('bee', 0.95),
    'bird': ('bird', 0.85),
    'corn': ('corn', 1.0),
    'door': ('door', 0.85),
    'ear': ('ear', 0.95),
    'egg': ('egg', 0.85),
    'fish': ('fish', 1.2),
    'eight': ('eight', 1.0),
    'four': ('four', 1.1),
    'nut': ('nut', 1.0),
    'spoon': ('spoon', 0.8),
    'stork': ('stork', 1.0),
    'three': ('threee', 0.9),
    'two': ('two', 0.75),
}

# The letter names' speaking rate, where the independent listener heard one better at another than the
# common 0.85 (a drawn-out "ay" or "dee" it takes for "K" or "J").
LETTER_RATES = {'A': 1.2, 'D': 1.1, 'Z': 1.1}

# The scene words (Sound/LetterScenes/<letter>/word) are said slowly, at 0.8; here another text or rate.
SCENE_WORD_OVERRIDES = {}

# The English phrases' speaking rate: the voice's own pace, a little quicker (slowed, the voice smears
# and the listener mishears it); they are slowed by the pauses between their sentences instead.
PHRASE_RATE_EN = 1.1

# English phrases: clip path under Sound/ -> text.
PRAISE_EN = ['Well done!', 'Great job!', 'Excellent!', 'Super!', 'You are right!', 'Good job!', 'Wonderful!',
             "Yes, that's it!"]
WRONG_EN = ['Try again!', 'Not quite, try again!', 'Oops, that is another letter!', 'Oops, that is another picture!',
            'Almost! Try once more!']
PRAISE_RU = ['Молодец!', 'Отлично!', 'Правильно!', 'Умница!', 'Здорово!', 'Так держать!', 'Верно!', 'Ура, правильно!']
WRONG_RU = ['Попробуй ещё!', 'Нет, попробуй ещё раз!', 'Ой, это другая буква!', 'Ой, это другая картинка!',
            'Почти! Попробуй снова!']

# The games' spoken instructions, by clip name (Sound/en/<name>, Sound/ru/<name>).
INSTRUCTIONS = {
    'find_the_letter': ('Find the letter that the word begins with!',
                        'Найди букву, с которой начинается слово!'),
    'instruction_find_the_picture': ('Find the picture whose word begins with this letter!',
                                     'Найди картинку на эту букву!'),
    'instruction_pictures_to_letters': ('Put each picture on the letter its word begins with!',
                                        'Перенеси каждую картинку к букве, с которой начинается её название!'),
    'instruction_compose_the_word': ('Make the word! Put the letters in the right order.',
                                     'Составь слово! Поставь буквы по порядку.'),
    'instruction_colouring_book': ('Pick a brush, and colour the parts with the same letter!',
                                   'Выбери кисточку и раскрась все части с той же буквой!'),
}

# Said when a game is finished.
CLOSING = {
    'all_correct': ('All correct! Well done!', 'Всё правильно! Ты молодец!'),
    'you_did_it': ('You did it! Hooray!', 'У тебя получилось! Ура!'),
    # The rest screen, once the day's play time is up.
    'time_to_rest': ("Time to rest! Let's play again tomorrow.", 'Пора отдохнуть! Поиграем ещё завтра.'),
}

# The letter scenes: the word of each scene and its Russian verse. In a verse, [..] is the English letter and
# {..} the English word, said there by the English voice (the clips of the letter and of the scene's word):
# those moments are written to verses.json for the scene's pulses. Every Russian word is in ru_stress.txt.
LETTER_SCENES = {
    'A': ('alligator', 'Буква [A]! Разинув рот, {alligator}, аллигатор, яблоки жуёт.'),
    'B': ('bear', 'Буква [B]! Идёт дорожкой {bear}, медведь, с бабочкой-крошкой.'),
    'C': ('cat', 'Буква [C]! Ночь у ворот. {cat}, кот, по забору идёт.'),
    'D': ('duck', 'Буква [D]! Вот пруд, а в нём {duck}, утка, плавает кругом.'),
    'E': ('elephant', 'Буква [E]! Дождь на лугу. {elephant}, слон: «Не убегу!»'),
    'F': ('fox', 'Буква [F]! Кусты растут. {fox}, лиса, спряталась тут.'),
    'G': ('giraffe', 'Буква [G]! Ох, как высок {giraffe}, жираф! Жуёт листок.'),
    'H': ('hamster', 'Буква [H]! Хрум-хрум, зерно! {hamster}, хомячок, пьёт сок заодно.'),
    'I': ('iguana', 'Буква [I]! Мяч — и гол! {iguana}, ящерка, играет в футбол.'),
    'J': ('jaguar', 'Буква [J]! Прыжок, второй! {jaguar}, ягуар, герой!'),
    'K': ('kangaroo', 'Буква [K]! Прыг-скок, дружок! {kangaroo}, кенгуру, а в сумке сынок.'),
    'L': ('ladybug', 'Буква [L]! Сидит на тюльпане {ladybug}, божья коровка, в красном сарафане.'),
    'M': ('mouse', 'Буква [M]! Очки, карандаш. {mouse}, мышка, художник наш!'),
    'N': ('nightingale', 'Буква [N]! Поёт с ветвей {nightingale}, соловей.'),
    'O': ('owl', 'Буква [O], как круглый глаз. {owl}, сова, глядит на нас!'),
    'P': ('parrot', 'Буква [P]! Банан на обед. {parrot}, попугай, кричит: «Привет!»'),
    'Q': ('quail', 'Буква [Q]! Тук-тук, и вот {quail}, перепёлка, птенчика ждёт.'),
    'R': ('rabbit', 'Буква [R]! Морковка, вот! {rabbit}, кролик, к ней идёт.'),
    'S': ('sheep', 'Буква [S]! Кофе, помада. {sheep}, овечка, нарядиться рада.'),
    'T': ('turtle', 'Буква [T]! Горячий чай. {turtle}, черепаха, наливай!'),
    'U': ('umbrella', 'Буква [U]! Танцует утка. {umbrella}, зонтик, вот так шутка!'),
    'V': ('vulture', 'Буква [V]! Вулкан гремит. {vulture}, гриф, изюм жуёт, не грустит.'),
    'W': ('wolf', 'Буква [W]! Щёлк-щёлк-щёлк, печатает {wolf}, серый волк.'),
    'X': ('x-ray fish', 'Буква [X]! Рентген, смотри: {x-ray fish}, рыбка, косточки внутри!'),
    'Y': ('yak', 'Буква [Y]! В горах, где лёд, {yak}, лохматый бык, живёт.'),
    'Z': ('zebra', 'Буква [Z]! Цок-цок-цок, {zebra}, зебра, и прыжок!'),
}

# Short voiced sounds of the letter scenes (Sound/LetterScenes/<letter>/<name>): text and speaking rate.
SCENE_VOICES = {
    ('H', 'ooh'): ('Ooh!', 0.8),
    ('W', 'hmm'): ('Hmm, hmm.', 0.7),
    ('J', 'bravo'): ('Bravo! Bravo!', 0.9),
    ('V', 'laugh'): ('Ha ha ha ha!', 1.0),
}

# Interface texts of the phrase table: name -> (English, Russian).
INTERFACE = {
    'Exit': ('Press Back again to exit', 'Нажмите «Назад» ещё раз, чтобы выйти'),
    'English': ('English', 'English'),
    'Russian': ('Русский', 'Русский'),
    'Settings': ('Settings', 'Настройки'),
    'Language': ('Language', 'Язык'),
    'Music': ('Music', 'Музыка'),
    'MusicOn': ('Music: on', 'Музыка: вкл.'),
    'MusicOff': ('Music: off', 'Музыка: выкл.'),
    'Support': ('Write to us', 'Написать нам'),
    'RateUs': ('Rate the app', 'Оценить игру'),
    'RateTitle': ('Do you like the game?', 'Вам нравится игра?'),
    'RateMessage': ('Please rate it: it takes less than a minute. Thank you!',
                    'Пожалуйста, оцените её: это займёт меньше минуты. Спасибо!'),
    'RateNow': ('Rate now', 'Оценить сейчас'),
    # The main menu's star button asks in a dialog of the system.
    'RateDialogTitle': ('\u2B50\uFE0F' * 5, '\u2764Оцените игру\u2764\uFE0F ' + '\u2B50\uFE0F' * 5),
    'RateDialogMessage': ('If you like this application,\nplease rate it!\n',
                          'Если вам понравилась наша игра,\nпожалуйста, найдите время, чтобы\nоценить её. '
                          'Это не займёт больше\nминуты. Спасибо за вашу поддержку! \U0001F60A'),
    'RateDialogYes': ('Rate now\U0001F44D', 'Оценить сейчас\U0001F44D'),
    'RateDialogLater': ('Later\U0001F91E', 'Позже\U0001F91E'),
    'Later': ('Later', 'Позже'),
    'Close': ('Close', 'Закрыть'),
    'WindowTitle': ('Zoravik', 'Зоравик'),
    'ParentQuestion': ('For grown-ups: how much is', 'Для взрослых: сколько будет'),
    # One line each: the pictures, the fonts, the voices, the music, and where the licences are in full.
    'Credits': ('Pictures: Twemoji © Twitter, Inc. and other contributors, CC BY 4.0, changed for this game.\n'
                'Fonts: Andika © SIL International, Noto Color Emoji © Google Inc., SIL Open Font License 1.1.\n'
                'Voices: Festival; CMU ARCTIC SLT © Carnegie Mellon University; MSU Russian © N. Shmyrev.\n'
                'Music: FluidR3_GM sound font © Frank Wen, MIT. Licences: /usr/share/doc/zoravik/copyright',
                'Картинки: Twemoji © Twitter, Inc. и другие авторы, CC BY 4.0, изменены для этой игры.\n'
                'Шрифты: Andika © SIL International, Noto Color Emoji © Google Inc., SIL Open Font License 1.1.\n'
                'Голоса: Festival; CMU ARCTIC SLT © Carnegie Mellon University; русский МГУ © Н. Шмырёв.\n'
                'Музыка: звуковой шрифт FluidR3_GM © Frank Wen, MIT. Лицензии: /usr/share/doc/zoravik/copyright'),
    # The grown-ups' pages: the play time limit, the progress page, the rest screen.
    'PlayTimeLimit': ('Play time a day', 'Время игры в день'),
    'NoLimit': ('no limit', 'без ограничений'),
    'Minutes': ('{0} minutes', '{0} минут'),
    'HardLetters': ('Practise hard letters', 'Повторять трудные буквы'),
    'Progress': ('Progress', 'Успехи'),
    'ProgressTap': ('Tap a letter to see its numbers', 'Нажмите на букву, чтобы увидеть подробности'),
    'Level0': ('not met yet', 'ещё не встречалась'),
    'Level1': ('just met', 'только знакомится'),
    'Level2': ('learning', 'учит'),
    'Level3': ('nearly knows it', 'почти знает'),
    'Level4': ('knows it well', 'знает хорошо'),
    'ColAsked': ('asked', 'вопросов'),
    'ColFirst': ('right\nfirst time', 'верно\nс первого раза'),
    'ColWrong': ('mistakes', 'ошибок'),
    'GameNaidiBukvu': ('Find the letter', 'Найди букву'),
    'GameNaidiKartinku': ('Find the picture', 'Найди картинку'),
    'GameNaidiKartinki': ('Pictures to letters', 'Картинки к буквам'),
    'GameSostavSlovo': ('Compose the word', 'Составь слово'),
    'GameRaskraska': ('Colouring book', 'Раскраска'),
    'PlayTime': ('Play time', 'Время игры'),
    'PlayTimeTotals': ('Today: {0} min · 7 days: {1} min', 'Сегодня: {0} мин · за 7 дней: {1} мин'),
    'Weekdays': ('Mo Tu We Th Fr Sa Su', 'Пн Вт Ср Чт Пт Сб Вс'),
    'StartAgain': ('Start again', 'Начать заново'),
    'StartAgainQuestion': ('Start from the very beginning? Everything recorded about the letters will be forgotten.', 'Начать с самого начала? Всё, что записано об успехах с буквами, будет стёрто.'),
    'StartAgainYes': ('Yes, start again', 'Да, начать заново'),
    'StartAgainNo': ('No', 'Нет'),
    'RestTitle': ('Time to rest!', 'Пора отдохнуть!'),
    'PlayTomorrow': ("Let's play again tomorrow.", 'Поиграем ещё завтра.'),
}

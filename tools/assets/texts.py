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
# spelling ("a" alone is the article; "h" alone is spelt). Entries of LEXICON_EN fix the rest.
LETTER_NAMES_EN = ['ay', 'bee', 'see', 'dee', 'ee', 'eff', 'gee', 'aitch', 'eye', 'jay', 'kay', 'el', 'em',
                   'en', 'oh', 'pee', 'cue', 'are', 'ess', 'tee', 'you', 'vee', 'double you', 'ex', 'why', 'zee']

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
    # name: (text, rate). Set where the independent listener (check_speech.sh) missed the word at the
    # common rate and heard it at another.
    'bee': ('bee', 0.95),
    'bird': ('bird', 0.85),
    'book': ('book', 0.8),
    'corn': ('corn', 1.0),
    'door': ('door', 0.85),
    'egg': ('egg', 0.85),
    'eight': ('eight', 1.0),
    'four': ('four', 1.0),
    'spoon': ('spoon', 0.8),
    'stork': ('stork', 1.0),
}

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
    'instruction_find_the_picture': ('Find the picture that begins with this letter!',
                                     'Найди картинку, которая начинается с этой буквы!'),
    'instruction_pictures_to_letters': ('Put each picture on the letter it begins with!',
                                        'Перенеси каждую картинку к букве, с которой она начинается!'),
    'instruction_compose_the_word': ('Make the word! Put the letters in the right order.',
                                     'Составь слово! Поставь буквы по порядку.'),
    'instruction_colouring_book': ('Pick a brush, and colour the parts with its letter!',
                                   'Выбери кисточку и раскрась части с её буквой!'),
}

# Said when a game is finished.
CLOSING = {
    'all_correct': ('All correct! Well done!', 'Всё правильно! Ты молодец!'),
    'you_did_it': ('You did it! Hooray!', 'У тебя получилось! Ура!'),
}

# The letter scenes: the word of each scene, how a Russian speaker says the English letter and the English
# word (a "+" before the stressed vowel), and the verse. In a verse, [..] marks where the letter is said and
# {..} where the word is said: those moments are written to verses.json for the scene's pulses.
LETTER_SCENES = {
    'A': ('alligator', 'Буква [Эй] открыла рот, {эллиг+ейтор} к нам плывёт!'),
    'B': ('bear', 'Буква [Б+и] стучит в окно: {б+эр}, медведь, пришёл давно.'),
    'C': ('cat', 'Буква [С+и] пришла к ребятам: {к+эт}, котёнок, рад котятам!'),
    'D': ('duck', 'Буква [Д+и] плывёт по речке: {д+ак}, утёнок, у крылечка.'),
    'E': ('elephant', 'Буква [+И] трубит в трубу: {+элефант}, слон, на лугу!'),
    'F': ('fox', 'Буква [+Эф] в лесу живёт: {ф+окс}, лисичка, в гости ждёт.'),
    'G': ('giraffe', 'Буква [Дж+и] до неба тянется: {джир+аф}, жирафу это нравится!'),
    'H': ('hamster', 'Буква [+Эйч], хрум-хрум, зерно! {Х+эмстер}, хомячок, смешно!'),
    'I': ('iguana', 'Буква [+Ай] на солнце греется: {игу+ана}, ящерка, веселится!'),
    'J': ('jaguar', 'Буква [Дж+ей], прыжок, и вот: {дж+эгуар}, ягуар, идёт!'),
    'K': ('kangaroo', 'Буква [К+ей] скакать пошла: {кенгур+у} к нам пришла!'),
    'L': ('ladybug', 'Буква [+Эл] ползёт по ветке: {л+эдибаг}, жучок в горошке!'),
    'M': ('mouse', 'Буква [+Эм] пищит: пи-пи! {М+аус}, мышка, посмотри!'),
    'N': ('nightingale', 'Буква [+Эн] поёт в ночи: {н+айтингейл}, соловей, звучит!'),
    'O': ('owl', 'Буква [+Оу], как круглый глаз: {+аул}, сова, глядит на нас!'),
    'P': ('parrot', 'Буква [П+и] болтает много: {п+эррот}, попугай, потрогай!'),
    'Q': ('quail', 'Буква [Кь+ю] в траве сидит: {кв+эйл}, перепёлка, спит.'),
    'R': ('rabbit', 'Буква [+Ар] скакать готова: {р+эббит}, кролик, прыг, и снова!'),
    'S': ('sheep', 'Буква [+Эс], как змейка, вьётся: {ш+ип}, овечка, улыбнётся!'),
    'T': ('turtle', 'Буква [Т+и] заварит чай: {т+ёртл}, черепаха, не скучай!'),
    'U': ('umbrella', 'Буква [+Ю], а дождь идёт: {амбр+элла}, зонтик, в путь вперёд!'),
    'V': ('vulture', 'Буква [В+и] летит высоко: {в+алчер}, гриф, глядит далеко.'),
    'W': ('wolf', 'Буква [Дабл +ю] в лесу гуляет: {в+улф}, волк, громко завывает!'),
    'X': ('x-ray fish', 'Буква [+Экс], как крестик, вот: {+экс рэй ф+иш}, рыбка, плывёт!'),
    'Y': ('yak', 'Буква [У+ай] в горах живёт: {+як}, лохматый бык, идёт!'),
    'Z': ('zebra', 'Буква [З+и] в полоску вся: {з+ибра}, зебра, вот она!'),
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
    'Later': ('Later', 'Позже'),
    'Close': ('Close', 'Закрыть'),
    'WindowTitle': ('Zoravik', 'Зоравик'),
    'ParentQuestion': ('For grown-ups: how much is', 'Для взрослых: сколько будет'),
    'Credits': ('Pictures: Twemoji by Twitter, Inc. and other contributors, CC BY 4.0. '
                'Font: Andika by SIL International, SIL Open Font License 1.1. '
                'Voices: Festival, CMU ARCTIC SLT and MSU Russian voices. '
                'Music: General MIDI sounds of FluidR3_GM by Frank Wen, MIT licence.',
                'Картинки: Twemoji (Twitter, Inc. и другие авторы), CC BY 4.0. '
                'Шрифт: Andika (SIL International), SIL Open Font License 1.1. '
                'Голоса: Festival, голоса CMU ARCTIC SLT и МГУ. '
                'Музыка: звуки General MIDI из FluidR3_GM (Frank Wen), лицензия MIT.'),
}

"""The command line of the test scripts that run a built program: the words that go before the
program (an emulator such as wine or qemu-user, each given as "--with WORD"), the script's own
flags, the program, then what is left for unittest."""
import os
import sys


def programline(args, flags, usage):
    """Reads "[--with WORD | FLAG]... PROGRAM [REST...]", the flags being those named in flags:
    returns the words, the set of flags given, the program's absolute path and the rest. Ends
    the script with usage when no program is named."""
    words, given = [], set()
    while args and (args[0] in flags or (args[0] == "--with" and len(args) > 2)):
        if args[0] == "--with":
            words.append(args[1])
            args = args[2:]
        else:
            given.add(args[0])
            args = args[1:]
    if not args:
        sys.exit(usage)
    return words, given, os.path.abspath(args[0]), args[1:]

// Check this map (F6, also in the Map menu), for Tiled 1.8 and later: saves the map, runs the
// project's command "Check this map" exactly as the project file beside the map states it, and
// shows what it says where Tiled shows answers. Each FAIL line, and any refusal, becomes an
// error in the Issues view; activating one that names a place selects that cell and centres the
// view on it. The ok lines go to the Console, and a passing check says so there in one line.
// scripts/edit-level puts this file in the project's extensions folder. Tiled 1.8 gives a script
// no hook on a command's output, so the script runs the command itself; it waits for it, and
// Tiled waits with it (a few seconds).
// When Tiled was closed on a map that failed the check, scripts/edit-level leaves the FAIL lines
// in last-check.txt beside the map; they come back as issues when the map opens again.
var projectName = "terrain.tiled-project";
var commandName = "Check this map";
var lastCheckName = "last-check.txt";
var longestCheck = 300000; // ms: the check's own search ends well before

function folderOf(path) {
    return path.substring(0, path.lastIndexOf("/"));
}

// The cell a line names: Tiled's "x 46, y 48" before a level file's place, else the level
// file's 1-based "line 57, column 47".
function cellNamedIn(text) {
    var tiledPlace = /\bx (\d+), y (\d+) \(line \d+, column \d+/.exec(text);
    if (tiledPlace) {
        return { x: Number(tiledPlace[1]), y: Number(tiledPlace[2]) };
    }
    var levelPlace = /\bline (\d+), column (\d+)/.exec(text);
    if (levelPlace) {
        return { x: Number(levelPlace[2]) - 1, y: Number(levelPlace[1]) - 1 };
    }
    return null;
}

function showCell(map, cell) {
    return function () {
        if (tiled.activeAsset !== map) {
            tiled.activeAsset = map;
        }
        map.selectedArea.set(Qt.rect(cell.x, cell.y, 1, 1));
        tiled.mapEditor.currentMapView.centerOn((cell.x + 0.5) * map.tileWidth,
                                                (cell.y + 0.5) * map.tileHeight);
    };
}

function report(map, line) {
    var cell = cellNamedIn(line);
    tiled.error(line, cell ? showCell(map, cell) : null);
}

function linesOf(text) {
    return text.split("\n").filter(function (line) { return line.length > 0; });
}

// The project's arguments as Tiled splits them: pieces in double quotes keep their spaces, and
// %mapfile is the map's path.
function argumentsOf(text, mapFile) {
    var pieces = text.match(/"[^"]*"|[^\s"]+/g) || [];
    return pieces.map(function (piece) {
        var bare = piece.charAt(0) === '"' ? piece.substring(1, piece.length - 1) : piece;
        return bare.split("%mapfile").join(mapFile);
    });
}

function projectCommand(map) {
    var path = folderOf(map.fileName) + "/" + projectName;
    if (!File.exists(path)) {
        return null;
    }
    var file = new TextFile(path, TextFile.ReadOnly);
    var project = JSON.parse(file.readAll());
    file.close();
    var commands = project.commands || [];
    for (var i = 0; i < commands.length; ++i) {
        if (commands[i].name === commandName) {
            return commands[i];
        }
    }
    return null;
}

function checkThisMap() {
    var map = tiled.activeAsset;
    if (!map || !map.isTileMap) {
        tiled.alert("Check this map works on a map: open the working map first.");
        return;
    }
    var command = projectCommand(map);
    if (!command) {
        tiled.error("Check this map: no command \"" + commandName + "\" in " +
                    folderOf(map.fileName) + "/" + projectName, null);
        return;
    }
    if (map.modified) {
        tiled.trigger("Save");
    }
    tiled.log("Checking " + map.fileName + "...");
    var process = new Process();
    process.workingDirectory = command.workingDirectory;
    if (!process.start(command.command, argumentsOf(command.arguments, map.fileName)) ||
        !process.waitForFinished(longestCheck)) {
        tiled.error("Check this map: " + command.command + " did not run to its end", null);
        return;
    }
    linesOf(process.readStdOut()).forEach(function (line) { tiled.log(line); });
    linesOf(process.readStdErr()).forEach(function (line) { report(map, line); });
}

var action = tiled.registerAction("CheckThisMap", checkThisMap);
action.text = commandName;
action.shortcut = "F6";
tiled.extendMenu("Map", [{ separator: true }, { action: "CheckThisMap" }]);

tiled.assetOpened.connect(function (asset) {
    if (!asset.isTileMap || !asset.fileName) {
        return;
    }
    var path = folderOf(asset.fileName) + "/" + lastCheckName;
    if (!File.exists(path)) {
        return;
    }
    var file = new TextFile(path, TextFile.ReadOnly);
    var lines = linesOf(file.readAll());
    file.close();
    tiled.log("When Tiled last closed, the check of this map failed:");
    lines.forEach(function (line) { report(asset, line); });
});

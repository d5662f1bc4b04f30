-- The demonstration kiosk: one lockersystem with twelve cells, a booking of each kind around the present time,
-- a badge and a personal code. Load it after schema.sql into an empty database; dates follow NOW(), so a fresh load
-- is always current. The README lists the codes to type or scan; the end-to-end test opens with them too.
--
--   code      kind                           cell  expected outcome
--   24KLT1    collection, running            2     opens cell 2
--   31DPT5    drop-off, running              3     opens cell 3
--   47ACT2D   drop-off with the action in it 4     opens cell 4 whatever the action chosen
--   52ACT6C   collection with the action     5     opens cell 5 whatever the action chosen
--   58LAT3    starts tomorrow                6     refused: not started yet
--   62OMT4    ended an hour ago              7     refused: expired (opens once more with OMT=1)
--   AB123C    administrator code of cell 8   8     opens cell 8, then the code changes
--   4321      personal code of user 7        1-4   lists the holder's cells (personal-code journeys)
--   rfid-001  badge of user 7                1-4   lists the holder's cells (the RFID button of ENV=dev)

INSERT INTO `tarnelbkg_lockersystem` (`tablekey`, `reference`, `systemname`, `locker_port`, `locker_ip`, `screen_width`,
    `screen_height`, `cypher_key`)
VALUES (1, 'DEMO-01', 'Borne démo', 8089, '127.0.0.1', 1280, 800, 48879);

-- Cells 1 to 12; a cell's tablekey is its number. Cells that hold a booking are BOOKED, the others AVAILABLE.
INSERT INTO `tarnelbkg_lockercell` (`tablekey`, `lockersystem`, `cellnumber`, `state`, `bookingid`, `inside`,
    `insideconfirmation`, `insideconfirmationchecked`)
VALUES (1, 1, 1, 'BOOKED', 8, 'keys', '', 0), (2, 1, 2, 'BOOKED', 1, 'keys', '', 0),
    (3, 1, 3, 'BOOKED', 2, '', '', 0), (4, 1, 4, 'BOOKED', 3, '', '', 0), (5, 1, 5, 'BOOKED', 4, 'keys', '', 0),
    (6, 1, 6, 'BOOKED', 5, '', '', 0), (7, 1, 7, 'BOOKED', 6, 'keys', '', 0), (8, 1, 8, 'AVAILABLE', 0, '', '', 0),
    (9, 1, 9, 'AVAILABLE', 0, '', '', 0), (10, 1, 10, 'AVAILABLE', 0, '', '', 0),
    (11, 1, 11, 'AVAILABLE', 0, '', '', 0), (12, 1, 12, 'AVAILABLE', 0, '', '', 0);

INSERT INTO `tarnelbkg_booking` (`tablekey`, `lockersystem`, `lockercell`, `name`, `state`, `startdate`, `enddate`,
    `user`, `object`, `code`, `creation`, `lastaction`, `lastactiondate`, `tag`, `expirationnotified`)
VALUES (1, 1, 2, 'Collection, running', 'BOOKED', NOW(6) - INTERVAL 1 DAY, NOW(6) + INTERVAL 7 DAY, 3, 101,
        '24KLT1', NOW(6) - INTERVAL 1 DAY, 'dropoff', NOW(6) - INTERVAL 1 DAY, 'Clio AB-123-CD', 0),
    (2, 1, 3, 'Drop-off, running', 'BOOKED', NOW(6) - INTERVAL 2 HOUR, NOW(6) + INTERVAL 2 DAY, 4, 102,
        '31DPT5', NOW(6) - INTERVAL 2 HOUR, NULL, NULL, 'Kangoo EF-456-GH', 0),
    (3, 1, 4, 'Drop-off, action in the code', 'BOOKED', NOW(6) - INTERVAL 3 HOUR, NOW(6) + INTERVAL 3 DAY, 5, 103,
        '47ACT2D', NOW(6) - INTERVAL 3 HOUR, NULL, NULL, 'Zoe IJ-789-KL', 0),
    (4, 1, 5, 'Collection, action in the code', 'BOOKED', NOW(6) - INTERVAL 1 DAY, NOW(6) + INTERVAL 1 DAY, 6, 104,
        '52ACT6C', NOW(6) - INTERVAL 1 DAY, 'dropoff', NOW(6) - INTERVAL 1 DAY, 'Master MN-012-OP', 0),
    (5, 1, 6, 'Not started yet', 'BOOKED', NOW(6) + INTERVAL 1 DAY, NOW(6) + INTERVAL 3 DAY, 3, 105, '58LAT3',
        NOW(6) - INTERVAL 1 HOUR, NULL, NULL, 'Trafic QR-345-ST', 0),
    (6, 1, 7, 'Ended an hour ago', 'BOOKED', NOW(6) - INTERVAL 3 DAY, NOW(6) - INTERVAL 1 HOUR, 4, 106, '62OMT4',
        NOW(6) - INTERVAL 3 DAY, 'dropoff', NOW(6) - INTERVAL 3 DAY, 'Megane UV-678-WX', 0),
    -- The badge and personal-code holder's bookings: one running, one over.
    (7, 1, 3, 'Holder, over', 'USED', NOW(6) - INTERVAL 10 DAY, NOW(6) - INTERVAL 2 DAY, 7, 107, '81HLD7',
        NOW(6) - INTERVAL 10 DAY, 'checkout', NOW(6) - INTERVAL 2 DAY, 'Captur YZ-901-AB', 0),
    (8, 1, 1, 'Holder, running', 'BOOKED', NOW(6) - INTERVAL 1 DAY, NOW(6) + INTERVAL 5 DAY, 7, 108, '83HLD9',
        NOW(6) - INTERVAL 1 DAY, 'dropoff', NOW(6) - INTERVAL 1 DAY, 'Arkana CD-234-EF', 0);

-- The last opening of each occupied cell, as the locker list shows it.
INSERT INTO `tarnelbkg_booking_activity` (`reference`, `booking`, `code`, `user`, `object`, `lockersystem`,
    `cellnumber`, `eventname`, `eventdate`, `notification_handled`)
VALUES ('demo-activity-1', 8, '83HLD9', 7, 108, 1, 1, 'dropoff', NOW(6) - INTERVAL 1 DAY, 0),
    ('demo-activity-2', 1, '24KLT1', 3, 101, 1, 2, 'dropoff', NOW(6) - INTERVAL 1 DAY, 0),
    ('demo-activity-5', 4, '52ACT6C', 6, 104, 1, 5, 'dropoff', NOW(6) - INTERVAL 1 DAY, 0);

INSERT INTO `tarnelbkg_lockercell_admin` (`lockersystem`, `lockercell`, `code`)
VALUES (1, 8, 'AB123C');

-- User 7 may open cells 1 to 4 of this kiosk with a badge or a personal code.
INSERT INTO `tarnelbkg_users_sites` (`user_tablekey`, `site_tablekey`, `lockercells`)
VALUES (7, 1, '1,2,3,4');

INSERT INTO `tarnelbkg_personal_code` (`code`, `lockersystem`, `user`, `expiration`)
VALUES ('4321', 1, 7, NULL);

INSERT INTO `tarnelbkg_badge` (`rfid`, `lockersystem`, `user`, `expiration`)
VALUES ('rfid-001', 1, 7, NULL);
